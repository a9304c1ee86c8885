#include "collection/game_paths.h"

#include <array>
#include <cctype>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/case_insensitive_files.h"
#include "platform/failure.h"
#include "platform/regular_file.h"

namespace korvane::collection {

namespace {

constexpr std::size_t kMaxIniBytes = 4 * 1024 * 1024;

constexpr std::array<std::string_view, 8> kDefaultPaths = {
    "../System/*.u",  "../Maps/*.ut2",         "../Textures/*.utx",   "../Sounds/*.uax",
    "../Music/*.umx", "../StaticMeshes/*.usx", "../Animations/*.ukx", "../Saves/*.uvx"};
constexpr std::string_view kDefaultMusicPath = "../Music";
constexpr std::string_view kDefaultCachePath = "../Cache";
constexpr std::string_view kDefaultCacheExtension = ".uxx";

// A cache extension names files in the cache folder only: a dot, then letters and digits.
bool IsPlainExtension(std::string_view extension) {
  if (extension.size() < 2 || extension.size() > 8 || extension.front() != '.') return false;
  for (const char c : extension.substr(1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The folder above `folder` (ending in "/"). A relative folder keeps the ".." it cannot take
// away: "./" gives "../", "../" gives "../../", "game/" gives "./".
std::string ParentFolder(std::string folder) {
  if (folder == "/") return folder;
  const std::size_t cut =
      folder.size() < 2 ? std::string::npos : folder.rfind('/', folder.size() - 2);
  const std::string_view last =
      std::string_view(folder).substr(cut == std::string::npos ? 0 : cut + 1);
  if (last == "./") return folder.substr(0, folder.size() - 2) + "../";
  if (last == "../" || folder.empty()) return folder + "../";
  return cut == std::string::npos ? std::string("./") : folder.substr(0, cut + 1);
}

// `relative` (Windows or POSIX separators) taken from `base`, each folder matched without
// letter case where it exists; "." and ".." resolved by name. Nothing for a drive letter.
std::optional<std::string> FolderFrom(const std::string& base, std::string relative) {
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  if (relative.size() >= 2 && relative[1] == ':') return std::nullopt;
  std::string folder = relative.starts_with('/') ? std::string("/") : base;
  std::string_view rest = relative;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('/'), rest.size());
    const std::string part(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      folder = ParentFolder(std::move(folder));
      continue;
    }
    folder += FindNameIgnoringCase(folder, part).value_or(part) + "/";
  }
  return folder;
}

std::optional<SearchPath> SearchPathFrom(const std::string& system, std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const std::size_t slash = text.rfind('/');
  const std::string pattern = slash == std::string::npos ? text : text.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash);
  if (pattern.empty()) return std::nullopt;
  const std::optional<std::string> resolved = FolderFrom(system, folder);
  if (!resolved) return std::nullopt;
  return SearchPath{*resolved, pattern};
}

}  // namespace

void ForEachIniValue(
    std::string_view text, std::string_view section,
    const std::function<bool(std::string_view key, std::string_view value)>& take) {
  const auto trim = [](std::string_view part) {
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r')) {
      part.remove_suffix(1);
    }
    return part;
  };
  bool in_section = false;
  std::size_t lines = 0;
  while (!text.empty() && lines++ < kMaxIniLines) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (raw.size() > kMaxIniLine) continue;
    const std::string_view line = trim(raw);
    if (line.empty() || line.starts_with(';')) continue;
    if (line.starts_with('[')) {
      in_section = AsciiEqualIgnoringCase(line, section);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    const std::string_view value = trim(line.substr(equals + 1));
    if (!value.empty() && !take(trim(line.substr(0, equals)), value)) return;
  }
}

CoreSystemSettings ParseCoreSystem(std::string_view text) {
  CoreSystemSettings settings;
  ForEachIniValue(text, "[Core.System]", [&](std::string_view key, std::string_view value) {
    if (AsciiEqualIgnoringCase(key, "Paths")) {
      settings.paths.emplace_back(value);
    } else if (AsciiEqualIgnoringCase(key, "MusicPath")) {
      settings.music_path = value;
    } else if (AsciiEqualIgnoringCase(key, "CachePath")) {
      settings.cache_path = value;
    } else if (AsciiEqualIgnoringCase(key, "CacheExt")) {
      settings.cache_extension = value;
    }
    return settings.paths.size() < kMaxIniPaths;
  });
  return settings;
}

GameLayout ReadGameLayout(const std::string& root) {
  GameLayout layout;
  layout.root = WithSlash(root);
  const std::string system =
      layout.root + FindNameIgnoringCase(layout.root, "System").value_or("System") + "/";
  CoreSystemSettings settings;
  for (const char* name : {"UT2004.ini", "UT2003.ini"}) {
    const std::optional<std::string> found = FindNameIgnoringCase(system, name);
    if (!found) continue;
    const std::string path = system + *found;
    const auto bytes = ReadRegularFile(path, kMaxIniBytes);
    if (!bytes) {
      layout.problems.push_back(bytes.error().Text());
      continue;
    }
    settings = ParseCoreSystem(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (settings.paths.empty()) {
      layout.problems.push_back(path + ": no Paths= lines in [Core.System]");
      continue;
    }
    layout.ini = path;
    break;
  }
  if (layout.ini.empty()) settings.paths.assign(kDefaultPaths.begin(), kDefaultPaths.end());
  for (const std::string& value : settings.paths) {
    if (std::optional<SearchPath> path = SearchPathFrom(system, value)) {
      layout.paths.push_back(std::move(*path));
    }
  }
  layout.music_folder =
      FolderFrom(system,
                 settings.music_path.empty() ? std::string(kDefaultMusicPath) : settings.music_path)
          .value_or(layout.root + "Music/");
  layout.cache_folder =
      FolderFrom(system,
                 settings.cache_path.empty() ? std::string(kDefaultCachePath) : settings.cache_path)
          .value_or(layout.root + "Cache/");
  layout.cache_extension = IsPlainExtension(settings.cache_extension)
                               ? settings.cache_extension
                               : std::string(kDefaultCacheExtension);
  return layout;
}

}  // namespace korvane::collection
