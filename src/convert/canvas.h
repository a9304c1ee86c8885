#pragma once

#include <cstddef>
#include <span>

#include "convert/image.h"

namespace korvane {

// The picture area the raw screenshots and the widening draw on: 512 x 256, owned by the
// caller (the window shows it). Cleared to black, so a picture that lacks pixels shows the gap.
constexpr int kCanvasWidth = 512;
constexpr int kCanvasHeight = 256;
constexpr Rgb kCanvasBackground = 0xFF000000;

inline Image MakeCanvas() { return Image(kCanvasWidth, kCanvasHeight, kCanvasBackground); }

// The rows of a canvas, for drawing whole pictures. Writes outside the canvas have no effect.
class CanvasRows {
 public:
  explicit CanvasRows(Image& canvas) : canvas_(canvas) {}

  // Row y; empty when y lies outside the canvas.
  std::span<Rgb> Row(int y) const {
    if (y < 0 || y >= canvas_.Height()) return {};
    return canvas_.Row(y);
  }

  // Opaque, as every pixel of the canvas.
  static void Put(std::span<Rgb> row, int x, Rgb colour) {
    if (x >= 0 && static_cast<std::size_t>(x) < row.size()) row[x] = 0xFF000000 | colour;
  }

 private:
  Image& canvas_;
};

}  // namespace korvane
