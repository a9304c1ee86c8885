#include "cache/table_screenshots.h"

#include <algorithm>

#include "package/texture_decode.h"

namespace korvane {

namespace {

constexpr int kWide = 512;
constexpr int kHigh = 256;

// The kind whose writer takes this data as it lies, or none.
ScreenshotKind KindOf(const package::SummaryScreenshot& shot) {
  const bool wide = shot.width == kWide && shot.height == kHigh;
  const bool square = shot.width == kHigh && shot.height == kHigh;
  switch (shot.format_code) {
    case package::kFormatDxt1:
      return wide ? ScreenshotKind::kDxt1Wide : ScreenshotKind::kNone;
    case package::kFormatDxt3:
      // The square kind is 16-byte blocks read as half of a DXT1 512 x 256: DXT3 at 256 x 256.
      return wide     ? ScreenshotKind::kDxt3Wide
             : square ? ScreenshotKind::kDxtSquare
                      : ScreenshotKind::kNone;
    case package::kFormatRgba8:
      return wide     ? ScreenshotKind::kRawWide
             : square ? ScreenshotKind::kRawSquare
                      : ScreenshotKind::kNone;
    default:
      return ScreenshotKind::kNone;
  }
}

bool DecodedWhole(const package::SummaryScreenshot& shot) {
  return shot.picture && shot.picture->width >= 1 && shot.picture->height >= 1 &&
         shot.picture->rgba.size() == std::size_t(shot.picture->width) * shot.picture->height * 4;
}

}  // namespace

bool CacheNeedsPicture(const package::SummaryScreenshot& shot) {
  return KindOf(shot) == ScreenshotKind::kNone;
}

std::vector<std::uint8_t> RawWidePixels(const package::Picture& picture) {
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(kWide) * kHigh * 4);
  const auto span = [](int target, int size, int source_size) {
    const int first = static_cast<int>(std::int64_t{target} * source_size / size);
    const int last = static_cast<int>(std::int64_t{target + 1} * source_size / size);
    return std::pair{first, std::max(last, first + 1)};
  };
  for (int y = 0; y < kHigh; ++y) {
    const auto [top, bottom] = span(y, kHigh, picture.height);
    for (int x = 0; x < kWide; ++x) {
      const auto [left, right] = span(x, kWide, picture.width);
      std::uint32_t sums[3] = {};
      for (int sy = top; sy < bottom; ++sy) {
        const std::uint8_t* row = picture.rgba.data() + (std::size_t(sy) * picture.width) * 4;
        for (int sx = left; sx < right; ++sx) {
          for (int c = 0; c < 3; ++c) sums[c] += row[sx * 4 + c];
        }
      }
      const auto count = static_cast<std::uint32_t>((bottom - top) * (right - left));
      std::uint8_t* out = raw.data() + (std::size_t(y) * kWide + x) * 4;
      // Rounded means; raw pixels are blue, green, red, unused.
      for (int c = 0; c < 3; ++c)
        out[2 - c] = static_cast<std::uint8_t>((sums[c] + count / 2) / count);
    }
  }
  return raw;
}

std::vector<MapScreenshot> CacheScreenshots(const std::vector<package::SummaryScreenshot>& shots,
                                            std::size_t package_size) {
  std::vector<MapScreenshot> found;
  for (const package::SummaryScreenshot& shot : shots) {
    const ScreenshotKind kind = KindOf(shot);
    const bool where_it_lies = kind != ScreenshotKind::kNone && shot.level_whole &&
                               shot.data_offset < package_size &&
                               shot.data_offset < kMaxPackageBytes;
    // In another package, or damaged: nothing to show.
    if (!where_it_lies && !DecodedWhole(shot)) continue;
    MapScreenshot screenshot;
    screenshot.format =
        shot.format + " " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    screenshot.position = static_cast<std::int64_t>(shot.data_offset) + 1;
    if (where_it_lies) {
      screenshot.kind = kind;
      screenshot.start = static_cast<std::int32_t>(shot.data_offset + 1);
    } else {
      screenshot.kind = ScreenshotKind::kRawWide;
      screenshot.start = 1;
      screenshot.pixels = PackageBuffer::FromBytes(RawWidePixels(*shot.picture));
    }
    found.push_back(std::move(screenshot));
  }
  return found;
}

}  // namespace korvane
