#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "package/texture_decode.h"
#include "platform/failure.h"

namespace korvane::catalog {

// Pixels in memory: `height` rows of `width` pixels, each 3 bytes (red, green, blue) or 4
// (red, green, blue, alpha), rows `stride` bytes apart.
struct PixelRows {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  int channels = 4;
};

PixelRows RowsOf(const package::Picture& picture);

// What a picture is decides the settings that write it (SettingsFor): a decoded screenshot
// (large, the four colours of each block repeated) or a smooth one (a small thumbnail); a
// screenshot kept by the user (summary --png) is written one at a time, where size counts more.
enum class PictureKind { kDecodedScreenshot, kSmooth, kKeptScreenshot };

// How the rows are written: PNG's filter (the same for every row) and libdeflate's level.
enum class PngFilter : std::uint8_t { kNone = 0, kSub = 1 };
struct PngSettings {
  int level;
  PngFilter filter;
};
PngSettings SettingsFor(PictureKind kind);

// The picture as a PNG file: 8-bit RGB when every pixel is opaque, RGBA otherwise, compressed
// in one piece (libdeflate). Empty when the picture has no pixels or is too large to encode.
std::vector<std::uint8_t> EncodePng(const PixelRows& rows, PictureKind kind);
std::vector<std::uint8_t> EncodePng(const PixelRows& rows, PngSettings settings);

// Writes the PNG of the picture at `path`, whole or not at all (a temporary file renamed into
// place), or says why it could not ("cannot write", the path and the system's cause; a picture
// that cannot be encoded is refused as an invalid argument). Nothing is printed.
Status WritePng(const std::string& path, const PixelRows& rows, PictureKind kind);

// Writes `bytes` at `path` as every file of the catalogue is written: whole or not at all, or
// "cannot write", the path and the system's cause.
Status WriteCatalogFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The picture scaled to fit inside width x height with its aspect kept (at least 1 x 1),
// each output pixel the area average of the source pixels it covers (alpha-weighted), so a
// thumbnail of a large screenshot stays smooth; a small picture is enlarged the same way.
package::Picture FitInside(const package::Picture& picture, int width, int height);

}  // namespace korvane::catalog
