/*
 * Turns package bytes and command-line paths into UTF-8, checks UTF-8 well-formedness, and escapes
 * text for JSON and for terminals. The path variants check UTF-8 validity and either pass the text
 * on or treat its high bytes as Latin-1 or as byte escapes. TerminalPath does this check per name
 * between slashes, so one bad name does not change how the others are shown.
 */
#include "platform/json_text.h"

#include <cstdio>

namespace korvane {

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Each high byte becomes two bytes; for example 0xE9 gives 0xC3 (0xC0|3) then 0xA9
      // (0x80|0x29).
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead bytes 0x80 to 0xC1 and 0xF5 up get length 0: continuation bytes, overlong two-byte
    // forms and values beyond U+10FFFF.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // The narrower second-byte ranges reject overlong forms (E0 below A0, F0 below 90), surrogates
    // (ED above 9F) and values past U+10FFFF (F4 above 8F).
    if (length > 2) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
          (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

std::string PathToUtf8(std::string_view path) {
  // Valid UTF-8 is kept as it is, so a UTF-8 path is never encoded twice.
  return IsUtf8(path) ? std::string(path) : Latin1ToUtf8(path);
}

namespace {

std::string Escaped(const char* format, unsigned code) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, format, code);
  return escaped;
}

void AppendJsonCharacter(std::string& json, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == '"' || c == '\\') {
    json += '\\';
    json += c;
  } else if (byte < 0x20 || byte == 0x7F) {
    json += Escaped("\\u%04x", byte);
  } else {
    json += c;
  }
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char c : utf8) AppendJsonCharacter(json, c);
  return json + "\"";
}

std::string JsonPathString(std::string_view path) {
  if (IsUtf8(path)) return JsonString(path);
  std::string json = "\"";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      json += Escaped("\\udc%02x", byte);
    } else {
      AppendJsonCharacter(json, c);
    }
  }
  return json + "\"";
}

std::string TerminalText(std::string_view utf8) {
  std::string shown;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // A C1 control arrives as 0xC2 followed by 0x80 to 0x9F; the pair is shown as its second byte
    // (C2 85 gives \x85), and i skips past it.
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || c1) {
      shown += Escaped("\\x%02X", c1 ? static_cast<unsigned char>(utf8[++i]) : byte);
    } else {
      shown += utf8[i];
    }
  }
  return shown;
}

namespace {

std::string TerminalName(std::string_view name) {
  if (IsUtf8(name)) return TerminalText(name);
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // High bytes are escaped too; for example a Latin-1 0xE9 shows as \xE9, never as a character.
    if (byte < 0x20 || byte >= 0x7F) {
      shown += Escaped("\\x%02X", byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::string TerminalPath(std::string_view path) {
  std::string shown;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    // When no slash remains, slash - start wraps around, but substr clamps to the end, so the last
    // name runs to the end of the path. For example "a/" ends with an empty name.
    shown += TerminalName(path.substr(start, slash - start));
    if (slash == std::string_view::npos) return shown;
    shown += '/';
    start = slash + 1;
  }
}

}  // namespace korvane
