#include <charconv>

#include "platform/ascii_case.h"
#include "platform/wine_registry.h"

namespace korvane {

namespace {

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a number of up to `max_digits` digits of `base` at `pos`; advances `pos` past it.
std::uint32_t ReadDigits(std::string_view text, std::size_t& pos, int base, int max_digits) {
  std::size_t end = pos;
  while (end < text.size() && end - pos < static_cast<std::size_t>(max_digits) &&
         (base == 16 ? IsHexDigit(text[end]) : (text[end] >= '0' && text[end] <= '7'))) {
    ++end;
  }
  std::uint32_t value = 0;
  std::from_chars(text.data() + pos, text.data() + end, value, base);
  pos = end;
  return value;
}

char SimpleEscape(char c) {
  switch (c) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'e':
      return '\x1b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    default:
      return c;  // the escaped character itself: \\ \" \[ \]
  }
}

// Decodes a text with C-style escapes from `pos` up to the unescaped `terminator`; leaves
// `pos` past the terminator. Nothing when the terminator is missing.
std::optional<std::string> DecodeEscaped(std::string_view line, std::size_t& pos, char terminator) {
  std::string text;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == terminator) return text;
    if (c != '\\' || pos >= line.size()) {
      text += c;
      continue;
    }
    const char e = line[pos];
    if (e == 'x' && pos + 1 < line.size() && IsHexDigit(line[pos + 1])) {
      ++pos;
      AppendUtf8(text, ReadDigits(line, pos, 16, 4));
    } else if (e >= '0' && e <= '7') {
      AppendUtf8(text, ReadDigits(line, pos, 8, 3));
    } else {
      text += SimpleEscape(e);
      ++pos;
    }
  }
  return std::nullopt;
}

// The value's type and data from the text after "=".
RegistryValue ParseData(std::string_view data) {
  constexpr std::string_view kStr = "str(";
  constexpr std::string_view kHex = "hex";
  RegistryValue value;
  std::size_t pos = 0;
  if (data.starts_with('"')) {
    value.type = kRegSz;
    pos = 1;
  } else if (data.starts_with(kStr)) {
    pos = kStr.size();
    value.type = static_cast<int>(ReadDigits(data, pos, 16, 8));
    if (data.substr(pos, 3) != "):\"") return {0, std::string(data)};
    pos += 3;
  } else {
    value.data = data.substr(data.find(':') == std::string_view::npos ? 0 : data.find(':') + 1);
    if (data.starts_with("dword:")) {
      value.type = kRegDword;
    } else if (data.starts_with("hex:")) {
      value.type = kRegBinary;
    } else if (data.starts_with("hex(")) {
      pos = kHex.size() + 1;
      value.type = static_cast<int>(ReadDigits(data, pos, 16, 8));
    }
    return value;
  }
  std::optional<std::string> text = DecodeEscaped(data, pos, '"');
  if (!text) return {0, std::string(data)};  // an unfinished string is no string
  value.data = std::move(*text);
  return value;
}

// A value line of the key being read: `"Name"=data` or `@=data` for the default value.
std::optional<RegistryValue> ValueOnLine(std::string_view line, std::string_view value_name) {
  std::size_t pos = 1;
  std::optional<std::string> name;
  if (line.starts_with("@=")) {
    name.emplace();
  } else if (line.starts_with('"')) {
    name = DecodeEscaped(line, pos, '"');
    if (!name || pos >= line.size() || line[pos] != '=') return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!AsciiEqualIgnoringCase(*name, value_name)) return std::nullopt;
  return ParseData(line.substr(pos + 1));
}

}  // namespace

std::optional<RegistryValue> FindRegistryValue(std::string_view registry_text,
                                               std::string_view key_path,
                                               std::string_view value_name) {
  bool in_key = false;
  std::size_t start = 0;
  while (start < registry_text.size()) {
    std::size_t end = registry_text.find('\n', start);
    if (end == std::string_view::npos) end = registry_text.size();
    std::string_view line = registry_text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('[')) {
      std::size_t pos = 1;
      const std::optional<std::string> key = DecodeEscaped(line, pos, ']');
      in_key = key && AsciiEqualIgnoringCase(*key, key_path);
    } else if (in_key) {
      if (std::optional<RegistryValue> value = ValueOnLine(line, value_name)) return value;
    }
  }
  return std::nullopt;
}

}  // namespace korvane
