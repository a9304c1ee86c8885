#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "convert/dds_format.h"
#include "convert/dxt1_encoder.h"

namespace korvane {

// The top level of a DDS file as an opaque picture (Format_RGB32). DXT1 pixels of the
// transparent code become black, DXT3 alpha is dropped.
QImage DecodeDxt(const DdsImage& image);

// A DXT1 DDS file of the picture: the cache header, then the full mipmap chain down to 1 x 1,
// each level box-filtered from the one above. The blocks are spread over `threads` threads
// (0: one per processor); the bytes do not depend on it.
std::vector<std::uint8_t> EncodeDxt1Dds(const QImage& picture, Dxt1Fit fit = kDefaultDxt1Fit,
                                        int threads = 0);

// The next level of a mipmap chain: half the size (at least 1), each pixel the rounded mean
// of the 2 x 2 pixels above it (edge pixels repeat where the level above is odd).
QImage HalveBox(const QImage& level);

}  // namespace korvane
