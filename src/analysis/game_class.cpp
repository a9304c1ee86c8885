#include <algorithm>
#include <array>
#include <string_view>

#include "analysis/info_scan.h"
#include "analysis/text_helpers.h"
#include "platform/ascii_case.h"

namespace korvane {

namespace {

// Class names whose game text is the rest of the class text, less `drop` leading characters
// (the prefix and the letter after its dot).
struct PrefixedClass {
  std::string_view prefix;
  std::size_t drop;
};

constexpr std::array<PrefixedClass, 3> kPrefixedClasses = {{
    {"XGame.", 7},
    {"Freeze.", 8},
    {"BonusPack.", 11},
}};

// Class names that name their game outright.
struct NamedClass {
  std::string_view name;
  std::string_view game;
};

constexpr std::array<NamedClass, 2> kNamedClasses = {{
    {"UT2k4Assault.ASGameInfo", "Assault"},
    {"Onslaught.", "Onslaught"},
}};

// ASCII letters fold; the window is at most a few thousand bytes, so a plain loop will do.
std::int32_t FindIgnoringCase(ByteView window, std::string_view text, std::int32_t from) {
  const auto* chars = reinterpret_cast<const char*>(window.data());
  const auto size = static_cast<std::int64_t>(window.size());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t position = std::max(from, 1); position + length - 1 <= size; ++position) {
    if (AsciiEqualIgnoringCase(std::string_view(chars + position - 1, text.size()), text)) {
      return static_cast<std::int32_t>(position);
    }
  }
  return 0;
}

}  // namespace

GameClass FindGameClass(ByteView window, std::int32_t from) {
  for (const PrefixedClass& entry : kPrefixedClasses) {
    const std::int32_t position = FindIgnoringCase(window, entry.prefix, from);
    if (position == 0) continue;
    const std::int32_t end = FindByte(window, 0, position);
    const std::int64_t length = std::int64_t{end} - position;
    if (end == 0 || length < static_cast<std::int64_t>(entry.drop)) return {-1, {}};
    const auto* text = reinterpret_cast<const char*>(window.data()) + (position - 1);
    const std::string_view class_text(text, static_cast<std::size_t>(length));
    return {position, TrimSpaces(class_text.substr(entry.drop))};
  }
  for (const NamedClass& entry : kNamedClasses) {
    const std::int32_t position = FindIgnoringCase(window, entry.name, from);
    if (position != 0) return {position, std::string(entry.game)};
  }
  return {};
}

}  // namespace korvane
