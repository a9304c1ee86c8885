#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>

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

// The rows of a canvas, for drawing whole pictures: QImage::setPixel checks sharing and format
// on every call, which costs more than the drawing. A canvas in another format is converted to
// RGB32 first. Writes outside the canvas have no effect.
class CanvasRows {
 public:
  explicit CanvasRows(QImage& canvas) {
    if (!canvas.isNull() && canvas.format() != QImage::Format_RGB32) {
      canvas.convertTo(QImage::Format_RGB32);
    }
    bits_ = canvas.bits();  // once: it detaches a shared canvas
    stride_ = canvas.bytesPerLine();
    width_ = canvas.width();
    height_ = canvas.height();
  }

  // Row y; empty when y lies outside the canvas.
  std::span<QRgb> Row(int y) const {
    if (y < 0 || y >= height_) return {};
    return {reinterpret_cast<QRgb*>(bits_ + y * stride_), static_cast<std::size_t>(width_)};
  }

  // Opaque, as setPixel stores an RGB32 pixel.
  static void Put(std::span<QRgb> row, int x, QRgb colour) {
    if (x >= 0 && static_cast<std::size_t>(x) < row.size()) row[x] = 0xFF000000 | colour;
  }

 private:
  std::uint8_t* bits_ = nullptr;
  qsizetype stride_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace korvane
