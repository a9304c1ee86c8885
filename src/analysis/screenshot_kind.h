#pragma once

#include <iosfwd>

namespace korvane {

// How the screenshots of a package are stored; the first locator pass that finds one decides.
// The numbers are the ones the info output shows.
enum class ScreenshotKind : int {
  kNone = 0,
  kDxt1Wide = 1,   // DXT1 512 x 256 with its mipmap chain
  kDxtSquare = 2,  // DXT data of a 256 x 256 picture, written as half of a DXT1 512 x 256
  kDxt3Wide = 3,   // DXT3 512 x 256 with its mipmap chain
  kRawWide = 4,    // raw blue, green, red, unused pixels, 512 x 256
  kRawSquare = 5,  // raw blue, green, red, unused pixels, 256 x 256
};

constexpr int ScreenshotKindNumber(ScreenshotKind kind) { return static_cast<int>(kind); }

// "kind 3": failure messages and traces name a kind by its number. Declared with the type, so
// that every file printing a kind prints it the same way.
std::ostream& operator<<(std::ostream& out, ScreenshotKind kind);

constexpr bool IsDxtKind(ScreenshotKind kind) {
  return kind == ScreenshotKind::kDxt1Wide || kind == ScreenshotKind::kDxtSquare ||
         kind == ScreenshotKind::kDxt3Wide;
}

constexpr bool IsRawKind(ScreenshotKind kind) {
  return kind == ScreenshotKind::kRawWide || kind == ScreenshotKind::kRawSquare;
}

}  // namespace korvane
