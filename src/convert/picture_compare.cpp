/*
 * Measures how far picture b lies from picture a. Every channel over a's size is compared, and the
 * largest difference, the mean absolute difference and the PSNR are gathered.
 */
#include "convert/picture_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvane {

PictureDifference ComparePictures(const Image& a, const Image& b) {
  PictureDifference difference;
  double absolute = 0;
  double squared = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Rgb first = a.Pixel(x, y);
      // A pixel the second picture lacks counts as black.
      const Rgb second = x < b.Width() && y < b.Height() ? b.Pixel(x, y) : 0;
      for (const int channel : {RedOf(first) - RedOf(second), GreenOf(first) - GreenOf(second),
                                BlueOf(first) - BlueOf(second)}) {
        difference.largest = std::max(difference.largest, std::abs(channel));
        absolute += std::abs(channel);
        squared += static_cast<double>(channel) * channel;
      }
    }
  }
  const double channels = 3.0 * a.Width() * a.Height();
  // An empty `a` returns all zeros, which also avoids dividing by zero.
  if (channels == 0) return difference;
  difference.mean = absolute / channels;
  const double mse = squared / channels;
  // For example, an MSE of 1 gives 10 x log10(65025), about 48.1 dB. An MSE of zero would make the
  // log infinite, so it gets 99.
  difference.psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  return difference;
}

}  // namespace korvane
