// The exact reader of a package's tables: header, names, imports, exports, the level's
// properties and the screenshot textures, read range by range from the input; read again
// decoding only some pictures, which must find the same screenshots.
#include <cstdlib>

#include "fuzz_input.h"
#include "package/package_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::package::MemoryByteSource source(korvane::fuzz::Bytes(data, size));
  const korvane::package::PackageSummary all = korvane::package::ReadPackageSummary(source);
  const korvane::package::PackageSummary some = korvane::package::ReadPackageSummary(
      source, [](const korvane::package::SummaryScreenshot& shot) { return shot.width % 2 == 0; });
  if (all.screenshots.size() != some.screenshots.size()) std::abort();
  for (std::size_t i = 0; i < all.screenshots.size(); ++i) {
    const auto& decoded = all.screenshots[i];
    const auto& chosen = some.screenshots[i];
    // Whole bytes in a decodable format are what a decoded picture needs.
    if (decoded.picture && !decoded.level_whole) std::abort();
    if (decoded.level_whole != chosen.level_whole || decoded.data_offset != chosen.data_offset) {
      std::abort();
    }
    if (chosen.picture && !decoded.picture) std::abort();
  }
  return 0;
}
