#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Texts found in packages are bytes; shown as Latin-1 every byte is one character (U+0000 to
// U+00FF), so nothing is lost. The result is UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text);

// A path as given on the command line: kept when it is UTF-8, else read as Latin-1.
std::string PathToUtf8(std::string_view path);

// A JSON string (quotes included) of UTF-8 text; control characters as \u00XX.
std::string JsonString(std::string_view utf8);

// A JSON string of a file name or path. UTF-8 as it is; in a name that is not valid UTF-8 each
// byte from 0x80 is written \udc80 to \udcff (a lone surrogate, as "surrogateescape" does), so
// it never reads as a valid name and its bytes can be recovered.
std::string JsonPathString(std::string_view path);

// UTF-8 text for a terminal: control characters (C0, DEL and the C1 ones, U+0080 to U+009F)
// shown as \xNN so that they cannot stir it or split a line.
std::string TerminalText(std::string_view utf8);

// A file name or path for a terminal, judged one name (the text between slashes) at a time:
// TerminalText of a UTF-8 name; in any other name every byte from 0x80 is shown as \xNN too,
// so a Latin-1 name never reads as its UTF-8 twin. Every name a command prints goes through it.
std::string TerminalPath(std::string_view path);

}  // namespace korvane
