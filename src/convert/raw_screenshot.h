#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "analysis/map_scan.h"
#include "convert/convert_context.h"
#include "convert/image.h"
#include "platform/failure.h"

namespace korvane {

// Bytes copied for a raw screenshot: 4 per pixel (blue, green, red, unused); the wide kind
// takes the 13 bytes after its pixels too.
constexpr std::size_t kRawWideBytes = 524301;
constexpr std::size_t kRawSquareBytes = 262144;
// Mid-grey as the last pixel of a row marks a square picture as damaged.
constexpr Rgb kGreyRowColour = 0xFF7F7F7F;
constexpr int kMaxGreyRows = 10;

// The raw pixels of `kind` at 1-based `start` of `buffer` (raw kinds; nothing for other kinds).
std::span<const std::uint8_t> RawScreenshotBytes(const PackageBuffer& buffer, ScreenshotKind kind,
                                                 std::int32_t start);
inline std::span<const std::uint8_t> RawScreenshotBytes(const MapScan& scan, std::int32_t start) {
  return RawScreenshotBytes(scan.package_buffer, scan.screenshot_kind, start);
}

// Copies the raw pixels of `kind` at 1-based `start` of `buffer` into cache_folder + name (raw
// kinds). Other kinds only create the file when it is missing. Fails when the file could not be
// written.
Status WriteRawScreenshot(const PackageBuffer& buffer, ScreenshotKind kind, const std::string& name,
                          std::int32_t start, const ConvertContext& context);
inline Status WriteRawScreenshot(const MapScan& scan, const std::string& name, std::int32_t start,
                                 const ConvertContext& context) {
  return WriteRawScreenshot(scan.package_buffer, scan.screenshot_kind, name, start, context);
}

// Draws the raw file on the cleared canvas, 512 x 256 (a square picture twice as wide), and
// saves it as the bitmap cache_folder + bitmap_name unless that name is empty. A file shorter
// than its pixels draws what it holds. A square picture with more than ten rows ending in
// mid-grey is dropped: the canvas is cleared again and no bitmap is written. `raw`, when
// given, is what the raw file holds because the caller has just written it; it is drawn
// instead of reading the file back. Answers the picture saved in the bitmap, null when none
// was saved.
Image RenderRawScreenshot(ScreenshotKind screenshot_kind, const std::string& raw_name,
                          const std::string& bitmap_name, Image& canvas,
                          const ConvertContext& context,
                          std::optional<std::span<const std::uint8_t>> raw = std::nullopt);

}  // namespace korvane
