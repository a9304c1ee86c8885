// A game's System/UT2004.ini, from which `deps` takes the search paths.
#include "collection/game_paths.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const korvane::collection::CoreSystemSettings settings =
      korvane::collection::ParseCoreSystem(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)));
  if (settings.paths.size() > korvane::collection::kMaxIniPaths) __builtin_trap();
  return 0;
}
