#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane::catalog {

// XXH64 with seed 0 (the published xxHash 64-bit algorithm): four lanes of eight bytes at a
// time, so hashing keeps pace with reading a file from the page cache.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);
inline std::uint64_t ContentHash(std::string_view text) {
  return ContentHash({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Sixteen lower-case hex digits.
std::string HashText(std::uint64_t hash);

}  // namespace korvane::catalog
