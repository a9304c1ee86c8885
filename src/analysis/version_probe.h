#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvane {

// Which game saved a package, judged by its fifth byte.
struct GameVersion {
  const char* text;  // "2004", "2003", "2003->2004" or "????"
  int icon;          // list icon code: 6 for 2004, 7 otherwise
};

inline GameVersion ProbeVersion(std::optional<std::uint8_t> fifth_byte) {
  if (!fifth_byte) return {"????", 7};  // shorter than five bytes or unreadable
  const int version = *fifth_byte;
  // 128 is what the final UT2004 editors write.
  if (version == 127 || version == 128) return {"2004", 6};
  if (version > 119 && version < 126) return {"2003", 7};
  if (version == 126) return {"2003->2004", 7};
  return {"????", 7};
}

// The fifth byte of a package's bytes; nothing when there are fewer than five.
inline std::optional<std::uint8_t> FifthByte(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 5) return std::nullopt;
  return bytes[4];
}

// Reads the fifth byte of the file; nothing when it is shorter or cannot be read.
std::optional<std::uint8_t> ReadFifthByte(const std::string& path);

}  // namespace korvane
