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
      const QRgb first = a.pixel(x, y);
      const QRgb second = b.pixel(x, y);
      for (const int channel : {qRed(first) - qRed(second), qGreen(first) - qGreen(second),
                                qBlue(first) - qBlue(second)}) {
        difference.largest = std::max(difference.largest, std::abs(channel));
        absolute += std::abs(channel);
        squared += static_cast<double>(channel) * channel;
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
