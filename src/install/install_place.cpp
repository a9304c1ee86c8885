#include "install/install_place.h"

#include <algorithm>
#include <array>

#include "archive/member_name.h"
#include "platform/ascii_case.h"

namespace korvane::install {

namespace {

constexpr std::array<std::string_view, 8> kSubfolders = {
    "Maps", "Textures", "StaticMeshes", "Sounds", "Animations", "System", "Music", "Help"};

struct ExtensionRule {
  std::string_view extension;
  std::string_view folder;
};

constexpr ExtensionRule kByExtension[] = {
    {"ut2", "Maps"},       {"utx", "Textures"}, {"usx", "StaticMeshes"}, {"uax", "Sounds"},
    {"ukx", "Animations"}, {"u", "System"},     {"int", "System"},       {"ucl", "System"},
    {"ogg", "Music"},      {"txt", "Help"},     {"htm", "Help"},         {"html", "Help"}};

// Besides those, what a UMOD may place by its own folder names: settings and the
// translations of .int files.
constexpr std::string_view kByFolderOnly[] = {"ini", "det", "est", "frt",
                                              "itt", "kot", "smt", "tmt"};

std::string_view Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view FolderByExtension(std::string_view name) {
  const std::string_view extension = Extension(name);
  for (const ExtensionRule& rule : kByExtension) {
    if (AsciiEqualIgnoringCase(rule.extension, extension)) return rule.folder;
  }
  return StartsWithIgnoringCase(name, "readme") ? "Help" : "";
}

bool IsGameFileKind(std::string_view name) {
  if (!FolderByExtension(name).empty()) return true;
  const std::string_view extension = Extension(name);
  return std::ranges::any_of(kByFolderOnly, [&](std::string_view known) {
    return AsciiEqualIgnoringCase(known, extension);
  });
}

// A UMOD's own description of itself, which the game's installer reads and never installs.
bool IsUmodManifest(std::string_view name) {
  return AsciiEqualIgnoringCase(name, "Manifest.ini") ||
         AsciiEqualIgnoringCase(name, "Manifest.int");
}

}  // namespace

std::span<const std::string_view> GameSubfolders() { return kSubfolders; }

std::string_view KnownSubfolder(std::string_view folder) {
  for (const std::string_view known : kSubfolders) {
    if (AsciiEqualIgnoringCase(known, folder)) return known;
  }
  return {};
}

Place PlaceFor(std::string_view member, bool by_folder) {
  if (const std::size_t nested = member.rfind("//"); nested != std::string_view::npos) {
    member.remove_prefix(nested + 2);
  }
  const std::string name(archive::MemberFileName(member));
  if (by_folder && IsUmodManifest(name)) return {"", name};
  if (by_folder && member.find('/') != std::string_view::npos) {
    const std::string_view top = KnownSubfolder(member.substr(0, member.find('/')));
    if (!top.empty() && IsGameFileKind(name)) {
      return {std::string(top), name};
    }
  }
  return {std::string(FolderByExtension(name)), name};
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  return std::ranges::none_of(name, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

bool IsPackageName(std::string_view name) {
  constexpr std::string_view kPackages[] = {"ut2", "utx", "usx", "uax", "ukx", "u"};
  const std::string_view extension = Extension(name);
  return std::ranges::any_of(kPackages, [&](std::string_view package) {
    return AsciiEqualIgnoringCase(package, extension);
  });
}

bool HasPackageTag(std::span<const std::uint8_t> bytes) {
  constexpr std::array<std::uint8_t, 4> kTag = {0xC1, 0x83, 0x2A, 0x9E};
  return bytes.size() >= kTag.size() && std::ranges::equal(bytes.first(kTag.size()), kTag);
}

bool IsMapName(std::string_view name) { return EndsWithIgnoringCase(name, ".ut2"); }

}  // namespace korvane::install
