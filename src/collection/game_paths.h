#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::collection {

// What the [Core.System] section of a game's ini says about where packages are.
struct CoreSystemSettings {
  std::vector<std::string> paths;  // the Paths= values in order ("../Textures/*.utx")
  std::string music_path;          // MusicPath=; empty when the section has none
  std::string cache_path;          // CachePath=; likewise
  std::string cache_extension;     // CacheExt= (".uxx"); likewise
};

// Reads the section from an ini text (CRLF or LF lines, keys and section names without letter
// case, ";" comments). Outside bytes: lines longer than kMaxIniLine are skipped, and reading
// stops after kMaxIniLines lines or kMaxIniPaths paths.
inline constexpr std::size_t kMaxIniLine = 4096;
inline constexpr std::size_t kMaxIniLines = 100000;
inline constexpr std::size_t kMaxIniPaths = 1000;
CoreSystemSettings ParseCoreSystem(std::string_view text);

// Calls `take(key, value)` for each "key = value" line of the ini section named `section`
// ("[Core.System]", letter case ignored) whose value is not empty, keys and values trimmed,
// until it answers false. Lines longer than kMaxIniLine are skipped; reading stops after
// kMaxIniLines lines.
void ForEachIniValue(std::string_view text, std::string_view section,
                     const std::function<bool(std::string_view key, std::string_view value)>& take);

// One place along a game's search paths: the files of `folder` whose names match `pattern`.
struct SearchPath {
  std::string folder;   // ending in "/"
  std::string pattern;  // "*.utx"
};

struct GameLayout {
  std::string root;  // ending in "/"
  std::vector<SearchPath> paths;
  std::string music_folder;           // ending in "/"
  std::string cache_folder;           // ending in "/"; holds cache.ini and the downloads
  std::string cache_extension;        // ".uxx"
  std::string ini;                    // the ini read; empty when the default paths apply
  std::vector<std::string> problems;  // why the ini was not taken, for a message
};

// The search paths of the game installed at `root` (the folder holding System/): the Paths=
// lines of System/UT2004.ini (or UT2003.ini) when there is one, else a fresh install's. Each
// path is taken relative to System/, its folders matched without letter case.
GameLayout ReadGameLayout(const std::string& root);

}  // namespace korvane::collection
