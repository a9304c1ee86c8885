#pragma once

#include "convert/image.h"

namespace korvane {

// How far two pictures of one size lie apart, over the red, green and blue of every pixel.
struct PictureDifference {
  int largest = 0;  // the largest difference of one channel
  double mean = 0;  // mean absolute difference per channel
  double psnr = 0;  // peak signal-to-noise ratio in dB; 99 for equal pictures
};

PictureDifference ComparePictures(const Image& a, const Image& b);

}  // namespace korvane
