#include "collection/cache_ini.h"

#include <cctype>
#include <optional>

#include "collection/game_paths.h"
#include "platform/ascii_case.h"
#include "platform/case_insensitive_files.h"
#include "platform/failure.h"
#include "platform/regular_file.h"

namespace korvane::collection {

namespace {

constexpr std::size_t kMaxCacheIniBytes = 4 * 1024 * 1024;
constexpr std::size_t kGuidDigits = 32;
constexpr std::size_t kMaxNameLength = 255;

bool IsCacheKey(std::string_view key) {
  if (key.size() < kGuidDigits) return false;
  for (const char c : key.substr(0, kGuidDigits)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  std::string_view rest = key.substr(kGuidDigits);
  if (rest.empty()) return true;
  if (rest.front() != '-' || rest.size() < 2 || rest.size() > 10) return false;
  for (const char c : rest.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A name that stays inside the cache folder and names a package: "Base.ext".
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
}

}  // namespace

std::vector<CacheEntry> ParseCacheIni(std::string_view text) {
  std::vector<CacheEntry> entries;
  ForEachIniValue(text, "[Cache]", [&](std::string_view key, std::string_view value) {
    if (IsCacheKey(key) && IsPlainFileName(value)) {
      entries.push_back({std::string(key), std::string(value)});
    }
    return entries.size() < kMaxCacheEntries;
  });
  return entries;
}

CacheListing ReadCacheIni(const std::string& cache_folder) {
  CacheListing listing;
  const std::optional<std::string> name = FindNameIgnoringCase(cache_folder, "cache.ini");
  if (!name) return listing;
  const std::string path = cache_folder + *name;
  const auto bytes = ReadRegularFile(path, kMaxCacheIniBytes);
  if (!bytes) {
    listing.problem = bytes.error().Text();
    return listing;
  }
  listing.entries =
      ParseCacheIni(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return listing;
}

}  // namespace korvane::collection
