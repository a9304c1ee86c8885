#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Only the space character counts; other blanks stay.
inline std::string TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The first `count` characters (fewer when the text is shorter), ASCII letters in capitals.
inline std::string AsciiUpperPrefix(std::string_view text, std::size_t count) {
  std::string prefix(text.substr(0, count));
  for (char& c : prefix) c = AsciiUpper(c);
  return prefix;
}

}  // namespace korvane
