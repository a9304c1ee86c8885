// A game's Cache/cache.ini, from which `deps` learns the downloads the game holds.
#include "collection/cache_ini.h"

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<korvane::collection::CacheEntry> entries =
      korvane::collection::ParseCacheIni(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)));
  if (entries.size() > korvane::collection::kMaxCacheEntries) __builtin_trap();
  for (const auto& entry : entries) {
    // A value that could leave the cache folder must never come through.
    if (entry.package_file.find('/') != std::string::npos ||
        entry.package_file.find('\0') != std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
