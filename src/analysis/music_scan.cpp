#include <array>
#include <cstdint>
#include <optional>

#include "analysis/info_scan.h"

namespace korvane {

namespace {

constexpr std::uint8_t kZeros[4] = {0, 0, 0, 0};

// Layout before the class name: marker, one byte, length byte n (name and its zero), the name,
// its zero, five bytes, then the class name at G. So a length byte at v fits when v + n + 6 = G.
// Candidates below position 1 hold no byte and never fit.
std::optional<std::int64_t> MarkerFromLengthByte(ByteView window, std::int64_t class_position) {
  for (std::int64_t v = class_position - 7; v >= class_position - 36 && v >= 1; --v) {
    if (v + ByteAt(window, v) + 6 == class_position) return v - 2;
  }
  return std::nullopt;
}

// Falls back to the first run of zero bytes near the class name: four, then three, then two.
std::int64_t ZeroRunBefore(ByteView window, std::int64_t class_position) {
  const std::int64_t from = class_position - 60;
  std::int32_t run = 0;
  for (std::size_t length = 4; length >= 2; --length) {
    run = FindForward(window, ByteView(kZeros, length), from);
    // Beyond the class name counts only for the last (two-byte) try.
    if (run != 0 && (run <= class_position || length == 2)) break;
  }
  return run;
}

std::int64_t MarkerAfterZeroRun(ByteView window, std::int64_t run, std::int64_t class_position) {
  constexpr std::array<std::uint8_t, 4> kMarkers = {93, 8, 6, 4};
  for (const std::uint8_t marker : kMarkers) {
    const std::int32_t b = FindByte(window, marker, run);
    if (b != 0 && b < class_position - 6) return b;
  }
  const std::int32_t b = FindByte(window, 3, run);
  return b != 0 && b <= class_position ? b : 0;
}

std::string MusicAt(ByteView window, std::int64_t b, std::int64_t class_position) {
  if (b <= 0 || b >= class_position) return {};
  const int n = ByteAt(window, b + 2);
  if (n <= 0 || b + n >= class_position || ByteAt(window, b + 2 + n) != 0) return {};
  const auto* text = reinterpret_cast<const char*>(window.data()) + (b + 2);
  return std::string(text, static_cast<std::size_t>(n - 1));
}

}  // namespace

std::string FindMusic(ByteView window, std::int32_t class_position) {
  if (const auto b = MarkerFromLengthByte(window, class_position)) {
    return MusicAt(window, *b, class_position);
  }
  const std::int64_t run = ZeroRunBefore(window, class_position);
  if (run == 0) return {};
  return MusicAt(window, MarkerAfterZeroRun(window, run, class_position), class_position);
}

}  // namespace korvane
