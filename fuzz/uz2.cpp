// A UZ2 redirect file: its chunk layout, then every chunk inflated.
#include "archive/uz2_reader.h"
#include "fuzz_input.h"
#include "package/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::package::MemoryByteSource source(korvane::fuzz::Bytes(data, size));
  const korvane::archive::Uz2Layout layout = korvane::archive::ReadUz2Layout(source);
  // Layouts that fail or announce more than 64 MiB inflated are skipped to bound memory.
  if (!layout.error.empty() || layout.inflated_size > (64u << 20)) return 0;
  const korvane::archive::Uz2Result result = korvane::archive::InflateUz2(source, layout);
  // No error must go with exactly the announced size, and an error with any other size.
  if (result.error.empty() != (result.bytes.size() == layout.inflated_size)) __builtin_trap();
  return 0;
}
