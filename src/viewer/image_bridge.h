#pragma once

#include <QImage>
#include <cstring>

#include "convert/image.h"

namespace korvane {

// The core's pictures become the window's here, and back (tests and benchmarks build core
// pictures from drawn ones). Both hold 0xAARRGGBB pixels, so a row is one copy.
inline QImage ToQImage(const Image& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    std::memcpy(image.scanLine(y), picture.Row(y).data(), picture.RowBytes());
  }
  return image;
}

// Opaque, as a bitmap keeps it: alpha is dropped.
inline Image FromQImage(const QImage& image) {
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  Image picture(pixels.width(), pixels.height());
  for (int y = 0; y < picture.Height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (Rgb& pixel : picture.Row(y)) pixel = 0xFF000000u | *from++;
  }
  return picture;
}

}  // namespace korvane
