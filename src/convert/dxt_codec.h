#pragma once

#include <cstdint>
#include <vector>

#include "convert/dds_format.h"
#include "convert/dxt1_encoder.h"
#include "convert/image.h"

namespace korvane {

// The top level of a DDS file as an opaque picture. DXT1 pixels of the transparent code become
// black, DXT3 alpha is dropped.
Image DecodeDxt(const DdsImage& image);

// A level of a mipmap chain as the encoder reads it: red, green, blue and 255 a pixel.
struct RgbxLevel {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  const std::uint8_t* Row(int y) const {
    return bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
  }
};
RgbxLevel RgbxOf(const Image& picture);

// A DXT1 DDS file of the picture: the cache header, then the full mipmap chain down to 1 x 1,
// each level box-filtered from the one above. The blocks are spread over `threads` threads
// (0: one per processor); the bytes do not depend on it.
std::vector<std::uint8_t> EncodeDxt1Dds(const Image& picture, Dxt1Fit fit = kDefaultDxt1Fit,
                                        int threads = 0);

// The next level of a mipmap chain: half the size (at least 1), each pixel the rounded mean
// of the 2 x 2 pixels above it (edge pixels repeat where the level above is odd).
RgbxLevel HalveBox(const RgbxLevel& level);

}  // namespace korvane
