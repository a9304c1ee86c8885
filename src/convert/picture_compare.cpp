#include "convert/picture_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvane {

PictureDifference ComparePictures(const QImage& a, const QImage& b) {
  PictureDifference difference;
  double absolute = 0;
  double squared = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
        difference.largest = std::max(difference.largest, std::abs(d));
        absolute += std::abs(d);
        squared += static_cast<double>(d) * d;
      }
    }
  }
  const double channels = 3.0 * a.width() * a.height();
  if (channels == 0) return difference;
  difference.mean = absolute / channels;
  const double mse = squared / channels;
  difference.psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  return difference;
}

}  // namespace korvane
