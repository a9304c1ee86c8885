#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::collection {

// One download the game's cache.ini names: the file `<stem><CacheExt>` in the cache folder
// holds the package `package_file`.
struct CacheEntry {
  std::string stem;          // "0123456789ABCDEF0123456789ABCDEF-1", 32 hex digits first
  std::string package_file;  // "MyTex.utx"
};

// The [Cache] section of a cache.ini text (CRLF or LF lines, ";" comments). Outside bytes:
// lines longer than kMaxIniLine are skipped, an entry whose key is not 32 hex digits (with an
// optional "-<digits>") or whose value is no plain file name (a separator, a control byte, no
// extension) is left out, and reading stops after kMaxIniLines lines or kMaxCacheEntries entries.
inline constexpr std::size_t kMaxCacheEntries = 20000;
std::vector<CacheEntry> ParseCacheIni(std::string_view text);

struct CacheListing {
  std::vector<CacheEntry> entries;
  std::string problem;  // why cache.ini could not be read; empty when it was, or is not there
};

// The entries of `cache_folder`'s cache.ini (found without letter case), read-only and capped;
// none when there is no such file.
CacheListing ReadCacheIni(const std::string& cache_folder);

}  // namespace korvane::collection
