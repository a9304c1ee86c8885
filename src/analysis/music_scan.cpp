#include <array>
#include <cstdint>
#include <optional>

#include "analysis/info_scan.h"

namespace korvane {

namespace {

// Layout before the class name: marker, one byte, length byte (the name and its zero), the
// name, its zero, then kGapAfterMusic bytes up to the class name.
constexpr std::int64_t kMarkerToLengthByte = 2;
constexpr std::int64_t kGapAfterMusic = 5;
// The nearest length byte the first search tries: that of a name with nothing but its zero.
constexpr std::int64_t kNearestLengthByte = 1 + 1 + kGapAfterMusic;
// The farthest one it tries: names of up to 29 characters.
constexpr std::int64_t kFarthestLengthByte = 36;
// How far before the class name the fallback looks for a run of zero bytes.
constexpr std::int64_t kZeroRunSearchBack = 60;
// The fallback's marker bytes, best first. A marker kMarkerRoom bytes or fewer before the class
// name leaves no room for an entry.
constexpr std::array<std::uint8_t, 4> kMarkers = {93, 8, 6, 4};
constexpr std::int64_t kMarkerRoom = 6;
// Tried last, up to the class name itself.
constexpr std::uint8_t kLastResortMarker = 3;

constexpr std::uint8_t kZeros[4] = {0, 0, 0, 0};

// A length byte fits when the name it counts and the gap after it end where the class name
// begins. Candidates below position 1 hold no byte and never fit.
std::optional<std::int64_t> MarkerFromLengthByte(ByteView window, std::int64_t class_position) {
  for (std::int64_t length_byte = class_position - kNearestLengthByte;
       length_byte >= class_position - kFarthestLengthByte && length_byte >= 1; --length_byte) {
    if (length_byte + 1 + ByteAt(window, length_byte) + kGapAfterMusic == class_position) {
      return length_byte - kMarkerToLengthByte;
    }
  }
  return std::nullopt;
}

// Falls back to the first run of zero bytes near the class name: four, then three, then two.
std::int64_t ZeroRunBefore(ByteView window, std::int64_t class_position) {
  const std::int64_t from = class_position - kZeroRunSearchBack;
  std::int32_t run = 0;
  for (std::size_t length = 4; length >= 2; --length) {
    run = FindForward(window, ByteView(kZeros, length), from);
    // Beyond the class name counts only for the last (two-byte) try.
    if (run != 0 && (run <= class_position || length == 2)) break;
  }
  return run;
}

std::int64_t MarkerAfterZeroRun(ByteView window, std::int64_t run, std::int64_t class_position) {
  for (const std::uint8_t marker_byte : kMarkers) {
    const std::int32_t marker = FindByte(window, marker_byte, run);
    if (marker != 0 && marker < class_position - kMarkerRoom) return marker;
  }
  const std::int32_t marker = FindByte(window, kLastResortMarker, run);
  return marker != 0 && marker <= class_position ? marker : 0;
}

std::string MusicAt(ByteView window, std::int64_t marker, std::int64_t class_position) {
  if (marker <= 0 || marker >= class_position) return {};
  const std::int64_t length_byte = marker + kMarkerToLengthByte;
  const int stored_length = ByteAt(window, length_byte);  // the name and its zero
  if (stored_length <= 0 || marker + stored_length >= class_position ||
      ByteAt(window, length_byte + stored_length) != 0) {
    return {};
  }
  const auto* text = reinterpret_cast<const char*>(window.data()) + length_byte;
  return std::string(text, static_cast<std::size_t>(stored_length - 1));
}

}  // namespace

std::string FindMusic(ByteView window, std::int32_t class_position) {
  if (const auto marker = MarkerFromLengthByte(window, class_position)) {
    return MusicAt(window, *marker, class_position);
  }
  const std::int64_t run = ZeroRunBefore(window, class_position);
  if (run == 0) return {};
  return MusicAt(window, MarkerAfterZeroRun(window, run, class_position), class_position);
}

}  // namespace korvane
