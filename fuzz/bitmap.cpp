// A bitmap of the cache: the direct reader of uncompressed 24- and 32-bit files, the check
// for truncated ones and, for the other kinds, Qt's reader behind it.
#include <QtGlobal>

#include "convert/bitmap_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Qt's reader warns about every odd palette index; printing them would be most of the work.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::DecodeBitmap(korvane::fuzz::Bytes(data, size));
  return 0;
}
