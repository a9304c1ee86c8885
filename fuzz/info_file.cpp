// The info file of a map in the cache: four lines ended by CR, LF or CR LF.
#include "cache/info_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const korvane::InfoLines lines = korvane::ParseInfoFile(korvane::fuzz::Bytes(data, size));
  // Read back from the bytes it is written as, an info file gives its lines again unless one
  // of them holds a line end.
  for (const std::string& line : lines) {
    if (line.find('\r') != std::string::npos) __builtin_trap();
  }
  return 0;
}
