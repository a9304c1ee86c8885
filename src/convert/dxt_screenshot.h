#pragma once

#include <cstdint>
#include <string>

#include "analysis/map_scan.h"
#include "convert/convert_context.h"
#include "convert/dds_format.h"
#include "convert/image.h"
#include "platform/failure.h"

namespace korvane {

// Bytes of the data copied for a screenshot: whole 10-level mipmap chains of 512 x 256.
constexpr std::size_t kDxt1ChainBytes = 87400;
constexpr std::size_t kDxt3ChainBytes = 174800;

// The header the screenshot of a DXT kind is written under (the square kind as DXT1 wide).
DdsHeader ScreenshotHeader(ScreenshotKind screenshot_kind);

// Writes the DXT screenshot of `kind` at 1-based `start` of `buffer` as cache_folder + name: the
// kind's header and the package bytes behind it, unchanged. The square kind is then widened through
// a bitmap on `canvas`, DXT3 re-encoded as DXT1; both leave <stem>DDS (the square one also
// <stem>bmp) when the bitmap was made, and the written file otherwise. Raw kinds and none do
// nothing. Fails only when that file could not be written; a later step that cannot write
// carries on, and a FailedWriteWatch learns of it.
Status WriteDxtScreenshot(const PackageBuffer& buffer, ScreenshotKind kind, const std::string& name,
                          std::int32_t start, Image& canvas, const ConvertContext& context);
inline Status WriteDxtScreenshot(const MapScan& scan, const std::string& name, std::int32_t start,
                                 Image& canvas, const ConvertContext& context) {
  return WriteDxtScreenshot(scan.package_buffer, scan.screenshot_kind, name, start, canvas,
                            context);
}

}  // namespace korvane
