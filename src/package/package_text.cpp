/*
 * Turns package text stored as 8-bit bytes or UTF-16 units into displayable UTF-8, and turns that
 * UTF-8 back into one byte per character. Each incoming code point goes through AppendVisible,
 * which swaps controls for visible forms, and then through AppendUtf8, which encodes it.
 * TextTo8Bit runs the Windows-1252 table in reverse to rebuild the bytes.
 */
#include "package/package_text.h"

#include <algorithm>
#include <iterator>

namespace korvane::package {

namespace {

// Windows-1252 at 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks the UTF-8 length from the size of the code point: 0xE9 gives 0xC3 0xA9, and U+240A gives
// 0xE2 0x90 0x8A.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendVisible(std::string& text, char32_t c) {
  if (c < 0x20) {
    AppendUtf8(text, 0x2400 + c);
  } else if (c == 0x7F) {
    AppendUtf8(text, 0x2421);
  } else if (c >= 0x80 && c <= 0x9F) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += "\\x";
    text += kHex[c >> 4];
    text += kHex[c & 0xF];
  } else {
    AppendUtf8(text, c);
  }
}

}  // namespace

void AppendTextFrom8Bit(std::string& text, std::span<const std::uint8_t> bytes) {
  // Names and titles are nearly always printable ASCII, which is UTF-8 as it stands.
  if (bytes.empty()) return;
  // The fast path holds only when every byte is 0x20..0x7E; a single other byte sends the whole
  // text through the per-byte loop below.
  bool plain = true;
  for (const std::uint8_t b : bytes) {
    if (b < 0x20 || b >= 0x7F) {
      plain = false;
      break;
    }
  }
  if (plain) {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return;
  }
  for (const std::uint8_t b : bytes) {
    // Only bytes in 0x80..0x9F with a nonzero table entry are remapped; every other byte stands as
    // the Latin-1 code point of equal value.
    const char32_t mapped = b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : 0;
    AppendVisible(text, mapped != 0 ? mapped : b);
  }
}

std::string TextTo8Bit(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    // The length comes from the lead byte alone, and the mask keeps its payload bits: C3 A9 gives
    // 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    // Control pictures and raw controls all become spaces, one byte each.
    if ((c >= 0x2400 && c <= 0x2421) || c < 0x20 || c == 0x7F) {
      bytes += ' ';
    } else if (c <= 0xFF) {
      bytes += static_cast<char>(c);
    } else {
      // A character above 0xFF is found by its place in the table, so entry i gives byte 0x80 + i.
      const auto* high = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
      bytes += high != std::end(kCp1252High) ? static_cast<char>(0x80 + (high - kCp1252High)) : '?';
    }
  }
  return bytes;
}

std::string TextFrom8Bit(std::span<const std::uint8_t> bytes) {
  std::string text;
  AppendTextFrom8Bit(text, bytes);
  return text;
}

std::string TextFromUtf16(std::span<const std::uint16_t> units) {
  std::string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(text, 0xFFFD);
    } else {
      AppendVisible(text, unit);
    }
  }
  return text;
}

}  // namespace korvane::package
