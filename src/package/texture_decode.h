#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane::package {

// A decoded picture: rows top to bottom, 4 bytes R, G, B, A per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum TextureFormat : std::uint8_t {
  kFormatP8 = 0,
  kFormatDxt1 = 3,
  kFormatRgba8 = 5,
  kFormatDxt3 = 7,
  kFormatDxt5 = 8,
  kFormatG16 = 10,
};

// "DXT1", "P8", ...; "format N" for a format this reader does not decode.
std::string FormatText(std::uint8_t format);
// Bytes one level of `format` needs at that size; nothing for a format not decoded.
std::optional<std::uint64_t> LevelBytes(std::uint8_t format, int width, int height);

using Palette = std::array<std::uint8_t, 256 * 4>;  // R, G, B, A; missing entries black

// Decodes one level; `data` holds at least LevelBytes(format, width, height) bytes.
// `palette` is used by P8 only.
Picture DecodeLevel(std::uint8_t format, int width, int height, std::span<const std::uint8_t> data,
                    const Palette* palette);

}  // namespace korvane::package
