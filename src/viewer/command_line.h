#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace korvane {

enum class QtOption {
  kNone,       // not one of Qt's own options
  kFlag,       // stands alone, or carries its value after "="
  kTakesValue  // takes the next argument as its value
};

// Whether `word` is one of the options every Qt program accepts (-platform, --style=NAME,
// -reverse…), with one dash or two.
QtOption QtOptionOf(std::string_view word);

// The options that are answered without a window: "--help" (or "-h") and "--version" print
// to `out` and give status 0; any other option that is not Qt's own names itself on `err` and
// gives status 2. Nothing when the window is to start. "--" ends the options.
std::optional<int> AnswerOptions(int argc, const char* const* argv, std::string_view version,
                                 std::FILE* out, std::FILE* err);

}  // namespace korvane
