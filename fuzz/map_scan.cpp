// The byte-pattern scan of a map package: info block, game class, music and the screenshot
// locator's passes, over the input as the package's bytes.
#include "analysis/map_scan.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const korvane::MapScan scan =
      korvane::ScanMapPackage(korvane::PackageBuffer::FromBytes(korvane::fuzz::Bytes(data, size)),
                              "DM-Fuzz.ut2", korvane::SilentObserver());
  // Every offset must lie inside the package: the screenshot writers read from there.
  for (const std::int32_t offset : scan.screenshot_offsets) {
    if (offset < 1 || static_cast<std::size_t>(offset) > size) __builtin_trap();
  }
  return 0;
}
