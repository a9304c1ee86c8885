// A bitmap of the cache: the direct reader of uncompressed 24- and 32-bit files, the check
// for truncated ones and, for the other kinds (palettes, run-length packing, bit fields), the
// reader behind it.
#include "convert/bitmap_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::DecodeBitmap(korvane::fuzz::Bytes(data, size));
  return 0;
}
