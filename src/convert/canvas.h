#pragma once

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <span>

#include "analysis/package_buffer.h"

namespace korvane {

// The picture area the raw screenshots and the widening draw on: 512 x 256, owned by the
// caller (the window shows it). Cleared to black, so a picture that lacks pixels shows the gap.
constexpr int kCanvasWidth = 512;
constexpr int kCanvasHeight = 256;
constexpr QRgb kCanvasBackground = 0xFF000000;

inline QImage MakeCanvas() {
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
  canvas.fill(kCanvasBackground);
  return canvas;
}

// Writes outside the canvas have no effect.
inline void SetCanvasPixel(QImage& canvas, int x, int y, QRgb colour) {
  if (canvas.valid(x, y)) canvas.setPixel(x, y, colour);
}

// The bytes at 1-based positions start to start + count - 1, fewer when the buffer ends
// earlier, none when start lies outside it.
inline std::span<const std::uint8_t> PackageSlice(const PackageBuffer& buffer, std::int32_t start,
                                                  std::size_t count) {
  if (start < 1 || static_cast<std::size_t>(start) > buffer.size()) return {};
  const std::size_t index = static_cast<std::size_t>(start) - 1;
  return buffer.bytes().subspan(index, std::min(count, buffer.size() - index));
}

}  // namespace korvane
