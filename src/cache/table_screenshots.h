#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/package_buffer.h"
#include "analysis/screenshot_kind.h"
#include "package/package_summary.h"

namespace korvane {

// One screenshot as the cache's writers take it: the writer of `kind` reads it from 1-based
// `start` of the package, or of `pixels` when the picture had to be prepared first.
struct MapScreenshot {
  ScreenshotKind kind = ScreenshotKind::kNone;
  std::int32_t start = 0;
  std::optional<PackageBuffer> pixels;  // raw 512 x 256 blue, green, red, unused
  std::int64_t position = 0;            // 1-based, where its data lies in the package
  std::string format;                   // as the tables name it ("P8 256x256"); empty: the scan's
  bool converted() const { return pixels.has_value(); }
};

// The screenshots of a level's tables in the form the cache keeps. Data the scan's kinds
// describe (DXT1, DXT3 and raw RGBA8 at 512 x 256, DXT3 and RGBA8 at 256 x 256) is handed to
// that kind's writer where it lies in the package; every other decoded picture is drawn at
// 512 x 256 and handed to the raw writer. A screenshot without a picture is left out, unless
// it is handed over where it lies and its bytes are whole.
std::vector<MapScreenshot> CacheScreenshots(const std::vector<package::SummaryScreenshot>& shots,
                                            std::size_t package_size);

// True for a screenshot CacheScreenshots draws from its picture; the others need none.
bool CacheNeedsPicture(const package::SummaryScreenshot& shot);

// The raw 512 x 256 form of a decoded picture: each target pixel the mean of the source pixels
// it covers (a 256-wide picture is drawn twice as wide, as the raw square kind is).
std::vector<std::uint8_t> RawWidePixels(const package::Picture& picture);

}  // namespace korvane
