#pragma once

#include <string>
#include <string_view>

namespace korvane::fixtures {

// A two-line status as the window shows it: the lines one under the other; nothing when cleared.
inline std::string StatusLines(std::string_view first, std::string_view second) {
  if (first.empty() && second.empty()) return {};
  return std::string(first) + "\n" + std::string(second);
}

}  // namespace korvane::fixtures
