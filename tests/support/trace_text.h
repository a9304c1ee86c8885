#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace korvane::testing {

// Bytes as the marks are written in the code, "00 40 80 10", for traces that name a case.
inline std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

}  // namespace korvane::testing
