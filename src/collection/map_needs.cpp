#include "collection/map_needs.h"

#include <array>
#include <map>
#include <memory>

#include "package/byte_cursor.h"
#include "package/level_fields.h"
#include "platform/ascii_case.h"

namespace korvane::collection {

namespace {

using package::ImportEntry;
using package::PackageTables;

constexpr std::size_t kMaxOuterDepth = 256;

struct HomeRule {
  std::string_view class_name;
  UsualHome home;
};

constexpr UsualHome kCode{"u", "System"};
constexpr UsualHome kMaterial{"utx", "Textures"};
constexpr UsualHome kMesh{"usx", "StaticMeshes"};
constexpr UsualHome kSound{"uax", "Sounds"};
constexpr UsualHome kAnimation{"ukx", "Animations"};

constexpr std::array kHomeRules = {
    HomeRule{"Class", kCode},
    HomeRule{"Texture", kMaterial},
    HomeRule{"Shader", kMaterial},
    HomeRule{"Combiner", kMaterial},
    HomeRule{"FinalBlend", kMaterial},
    HomeRule{"TexOscillator", kMaterial},
    HomeRule{"TexPanner", kMaterial},
    HomeRule{"TexRotator", kMaterial},
    HomeRule{"TexScaler", kMaterial},
    HomeRule{"TexEnvMap", kMaterial},
    HomeRule{"TexCoordSource", kMaterial},
    HomeRule{"TexMatrix", kMaterial},
    HomeRule{"ConstantColor", kMaterial},
    HomeRule{"MaterialSequence", kMaterial},
    HomeRule{"MaterialSwitch", kMaterial},
    HomeRule{"Cubemap", kMaterial},
    HomeRule{"Palette", kMaterial},
    HomeRule{"StaticMesh", kMesh},
    HomeRule{"Sound", kSound},
    HomeRule{"ProceduralSound", kSound},
    HomeRule{"SoundGroup", kSound},
    HomeRule{"SkeletalMesh", kAnimation},
    HomeRule{"MeshAnimation", kAnimation},
    HomeRule{"VertMesh", kAnimation},
    HomeRule{"LevelInfo", {"ut2", "Maps"}},
};

bool IsPackageClass(const PackageTables& tables, const ImportEntry& entry) {
  return AsciiEqualIgnoringCase(tables.Name(entry.class_name), "Package");
}

// The outermost import above `reference`; 0 when the chain leaves the imports.
std::int32_t OutermostImport(const PackageTables& tables, std::int32_t reference) {
  for (std::size_t depth = 0; depth < kMaxOuterDepth; ++depth) {
    const ImportEntry* entry = tables.Import(reference);
    if (entry == nullptr) return 0;
    if (entry->outer == 0) return reference;
    reference = entry->outer;
  }
  throw package::PackageError("outer chain of import " + tables.ObjectName(reference) +
                              " is too deep");
}

std::string ReadSong(package::ByteSource& source, const PackageTables& tables,
                     std::vector<std::string>& errors) {
  const std::int32_t level_info = tables.FindExportOfClass("LevelInfo");
  if (level_info == 0) return {};
  std::string song = package::ReadLevelFields(source, tables, level_info, errors).music;
  return AsciiEqualIgnoringCase(song, "None") ? std::string() : song;
}

}  // namespace

UsualHome UsualHomeOfClass(std::string_view class_name) {
  for (const HomeRule& rule : kHomeRules) {
    if (AsciiEqualIgnoringCase(rule.class_name, class_name)) return rule.home;
  }
  return {};
}

std::vector<NeededPackage> ReadNeededPackages(const PackageTables& tables) {
  std::vector<NeededPackage> packages;
  std::map<std::int32_t, std::size_t> package_of_import;
  std::map<std::string, std::size_t> index_of_name;
  const auto& imports = tables.imports();
  for (std::size_t i = 0; i < imports.size(); ++i) {
    if (imports[i].outer != 0 || !IsPackageClass(tables, imports[i])) continue;
    // A package imported twice is still one need.
    const std::string name(tables.Name(imports[i].object_name));
    const auto [known, added] = index_of_name.try_emplace(AsciiUpperCopy(name), packages.size());
    if (added) packages.push_back({name, {}, {}, {}});
    package_of_import[-static_cast<std::int32_t>(i) - 1] = known->second;
  }
  for (std::size_t i = 0; i < imports.size(); ++i) {
    const ImportEntry& entry = imports[i];
    if (entry.outer == 0 || IsPackageClass(tables, entry)) continue;
    const std::int32_t reference = -static_cast<std::int32_t>(i) - 1;
    const auto owner = package_of_import.find(OutermostImport(tables, reference));
    if (owner == package_of_import.end()) continue;
    NeededPackage& needed = packages[owner->second];
    needed.objects.push_back(
        {tables.ObjectPath(reference), std::string(tables.Name(entry.class_package)) + "." +
                                           std::string(tables.Name(entry.class_name))});
    // Code decides the file kind; otherwise the first object whose class tells.
    const UsualHome home = UsualHomeOfClass(tables.Name(entry.class_name));
    if (!home.extension.empty() && (needed.usual_extension.empty() || home.extension == "u")) {
      needed.usual_extension = home.extension;
      needed.usual_folder = home.folder;
    }
  }
  return packages;
}

MapNeedsRead TryReadMapNeeds(package::ByteSource& source) {
  MapNeedsRead result;
  try {
    const PackageTables tables = PackageTables::Read(source);
    result.needs = ReadMapNeeds(source, tables);
    result.read = true;
  } catch (const package::PackageError& error) {
    result.error = error.what();
  }
  return result;
}

MapNeeds ReadMapNeeds(package::ByteSource& source, const PackageTables& tables) {
  MapNeeds needs;
  needs.packages = ReadNeededPackages(tables);
  needs.song = ReadSong(source, tables, needs.errors);
  return needs;
}

MapNeedsRead ReadMapNeedsFile(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> source =
      package::FileByteSource::Open(path);
  if (!source) {
    MapNeedsRead result;
    result.error = "cannot open: " + source.error().Reason();
    return result;
  }
  return TryReadMapNeeds(**source);
}

}  // namespace korvane::collection
