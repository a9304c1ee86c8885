// A DDS file of the cache, read as the converter reads it: header, then the top level decoded.
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = korvane::fuzz::Bytes(data, size);
  const auto image = korvane::ParseDds(file);
  if (!image) return 0;
  const korvane::Image picture = korvane::DecodeDxt(*image);
  if (picture.Width() != image->width || picture.Height() != image->height) __builtin_trap();
  return 0;
}
