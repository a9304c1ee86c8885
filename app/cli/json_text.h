#pragma once

#include <string>
#include <string_view>

namespace korvane::cli {

// Texts found in packages are bytes; shown as Latin-1 every byte is one character (U+0000 to
// U+00FF), so nothing is lost. The result is UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text);

// A path as given on the command line: kept when it is UTF-8, else read as Latin-1.
std::string PathToUtf8(std::string_view path);

// A JSON string (quotes included) of UTF-8 text; control characters as \u00XX.
std::string JsonString(std::string_view utf8);

}  // namespace korvane::cli
