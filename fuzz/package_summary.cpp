// The exact reader of a package's tables: header, names, imports, exports, the level's
// properties and the screenshot textures, read range by range from the input.
#include "fuzz_input.h"
#include "package/package_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::package::MemoryByteSource source(korvane::fuzz::Bytes(data, size));
  korvane::package::ReadPackageSummary(source);
  return 0;
}
