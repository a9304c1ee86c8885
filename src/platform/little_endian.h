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

// Stores the low `width` bytes of `value` little-endian at `offset`; the caller checks the bounds.
inline void WriteLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset,
                              std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace korvane
