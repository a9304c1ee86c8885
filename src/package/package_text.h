#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane::package {

// Package texts as UTF-8, ready to show. 8-bit texts are Windows-1252 (Latin-1 where 1252
// leaves a byte undefined); UTF-16 texts are little-endian code units. Nothing is dropped:
// C0 controls and DEL become their control pictures (U+2400..U+2421, so a tab shows as "␉"),
// C1 controls become "\xNN", and a lone surrogate becomes U+FFFD.
std::string TextFrom8Bit(std::span<const std::uint8_t> bytes);
std::string TextFromUtf16(std::span<const std::uint16_t> units);
// The same, appended to `text`.
void AppendTextFrom8Bit(std::string& text, std::span<const std::uint8_t> bytes);

// Such a text back in the 8-bit form the map cache keeps, one byte per character: what came
// from 8-bit bytes gets those bytes again, control pictures become spaces, and a character
// the code page lacks becomes "?".
std::string TextTo8Bit(std::string_view text);

}  // namespace korvane::package
