#include "collection/resolver.h"

#include <memory>

#include "collection/stock_packages.h"
#include "package/byte_cursor.h"
#include "package/package_tables.h"
#include "platform/ascii_case.h"

namespace korvane::collection {

namespace {

std::string Key(std::string_view path_in_package, std::string_view class_name) {
  return AsciiUpperCopy(path_in_package) + "|" + AsciiUpperCopy(class_name);
}

// The class of an export as an import names it: "Engine.Texture"; "Core.Class" for a class,
// "<Package>.<Class>" for an object of a class the package itself holds.
std::string ExportClass(const package::PackageTables& tables, std::int32_t class_ref,
                        std::string_view package_name) {
  if (class_ref == 0) return "Core.Class";
  if (const package::ImportEntry* entry = tables.Import(class_ref)) {
    return tables.ObjectName(entry->outer) + "." + tables.ObjectName(class_ref);
  }
  return std::string(package_name) + "." + tables.ObjectName(class_ref);
}

std::string StemOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace

const char* StatusText(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::kFound:
      return "found";
    case DependencyStatus::kStock:
      return "stock";
    case DependencyStatus::kPartial:
      return "partial";
    case DependencyStatus::kUnreadable:
      return "unreadable";
    case DependencyStatus::kMissing:
      break;
  }
  return "missing";
}

const char* StatusText(MusicStatus status) {
  switch (status) {
    case MusicStatus::kNone:
      return "none";
    case MusicStatus::kFound:
      return "found";
    case MusicStatus::kMissing:
      return "missing";
    case MusicStatus::kUnknown:
      break;
  }
  return "unknown";
}

const char* ProviderText(ProviderKind kind) {
  return kind == ProviderKind::kGame ? "game" : "collection";
}

bool ResolvedMap::Complete() const {
  for (const ResolvedPackage& package : packages) {
    if (package.status != DependencyStatus::kFound && package.status != DependencyStatus::kStock) {
      return false;
    }
  }
  return music != MusicStatus::kMissing;
}

const Resolver::Exports& Resolver::ExportsOf(const std::string& path) {
  const auto [entry, added] = exports_.try_emplace(path);
  Exports& exports = entry->second;
  if (!added) return exports;
  std::string error;
  const std::unique_ptr<package::FileByteSource> source =
      package::FileByteSource::Open(path, error);
  if (!source) {
    exports.error = "cannot open: " + error;
    return exports;
  }
  try {
    const package::PackageTables tables = package::PackageTables::Read(*source);
    const std::string package_name = StemOf(path);
    for (std::size_t i = 0; i < tables.exports().size(); ++i) {
      const auto reference = static_cast<std::int32_t>(i) + 1;
      exports.keys.insert(Key(tables.ObjectPath(reference),
                              ExportClass(tables, tables.exports()[i].class_ref, package_name)));
    }
  } catch (const package::PackageError& failure) {
    exports.keys.clear();
    exports.error = failure.what();
  }
  return exports;
}

ResolvedMap Resolver::Resolve(const MapNeeds& needs) {
  ResolvedMap resolved;
  for (const NeededPackage& needed : needs.packages) {
    ResolvedPackage& result = resolved.packages.emplace_back();
    result.needed = needed;
    const Provider* provider = index_.FindPackage(needed.name);
    if (provider == nullptr) {
      result.status = stock_applies_ && IsStockPackage(needed.name) ? DependencyStatus::kStock
                                                                    : DependencyStatus::kMissing;
      continue;
    }
    result.provider = *provider;
    const Exports& exports = ExportsOf(provider->path);
    if (!exports.error.empty()) {
      result.status = DependencyStatus::kUnreadable;
      result.error = exports.error;
      continue;
    }
    for (const NeededObject& object : needed.objects) {
      // The map names the object from the package down; the package names it from below.
      const std::size_t dot = object.path.find('.');
      const std::string_view inside = dot == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(object.path).substr(dot + 1);
      if (!exports.keys.contains(Key(inside, object.class_name))) result.lacking.push_back(object);
    }
    result.status = result.lacking.empty() ? DependencyStatus::kFound : DependencyStatus::kPartial;
  }
  resolved.song = needs.song;
  if (needs.song.empty()) {
    resolved.music = MusicStatus::kNone;
  } else if (const Provider* song = index_.FindSong(needs.song)) {
    resolved.music = MusicStatus::kFound;
    resolved.music_file = *song;
  } else {
    resolved.music = index_.has_game() ? MusicStatus::kMissing : MusicStatus::kUnknown;
  }
  return resolved;
}

}  // namespace korvane::collection
