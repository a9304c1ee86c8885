#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

constexpr std::size_t kDdsHeaderSize = 128;  // magic and the 124-byte header
using DdsHeader = std::array<std::uint8_t, kDdsHeaderSize>;

enum class DxtFormat { kDxt1, kDxt3 };

// Bytes of one 4 x 4 block, and of a whole level (at least one block each way).
int DxtBlockBytes(DxtFormat format);
std::size_t DxtLevelBytes(DxtFormat format, int width, int height);
// Levels of a full chain down to 1 x 1.
int FullMipCount(int width, int height);

// The header every DDS file of the cache carries. DXT1 names its top level's size (linear
// size flag); DXT3 leaves it 0 without the flag, as the screenshots are written.
DdsHeader MakeDdsHeader(DxtFormat format, int width, int height, int mip_count);

// What a DDS file holds: its format, size and where the top level's blocks lie.
struct DdsImage {
  DxtFormat format;
  int width;
  int height;
  std::span<const std::uint8_t> top_level;
};

// True when the bytes begin with the DDS magic, "DDS ".
bool HasDdsMagic(std::span<const std::uint8_t> file);

// Reads a DXT1 or DXT3 DDS file: right magic and sizes, a sane picture size and the whole top
// level present. Anything else answers nothing; nothing past `file` is ever read.
std::optional<DdsImage> ParseDds(std::span<const std::uint8_t> file);

}  // namespace korvane
