#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

// An unsigned little-endian number of `width` bytes at `offset`; the caller checks the bounds.
inline std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace korvane
