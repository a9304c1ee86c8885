#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/image.h"
#include "platform/failure.h"

namespace korvane {

// True unless the bytes are a bitmap that plainly cannot hold its pixels: a short or foreign
// header, a zero size, or uncompressed rows that run past the end of the file. The bitmap
// reader would otherwise hand back a half-filled picture for a truncated file.
bool BitmapLooksWhole(std::span<const std::uint8_t> file);

// The picture of a BMP file in the cache (letter case of the name ignored); nothing when it is
// missing, truncated or not a bitmap. Uncompressed 24- and 32-bit bitmaps, bottom-up or
// top-down, are read directly; other kinds go through the general reader.
std::optional<Image> DecodeBitmap(std::span<const std::uint8_t> file);
std::optional<Image> ReadBitmapFile(const std::string& path);

// The picture as a 24-bit bottom-up BMP file.
std::vector<std::uint8_t> EncodeBitmap(const Image& picture);

// Saves the picture as a 24-bit BMP, replacing the file and its other-case names.
Status WriteBitmapFile(const std::string& path, const Image& picture);

}  // namespace korvane
