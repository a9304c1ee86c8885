#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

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
