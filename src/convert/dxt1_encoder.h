#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

// How DXT1 blocks are fitted. On textured 512 x 256 pictures stb_dxt's high-quality mode
// takes about 40 times less CPU than libsquish's cluster fit at about 0.5 dB less PSNR (1 dB
// on softened ones; better on drawn ones); range fit is 2 to 3 dB worse, and this libsquish's
// range fit flattens blocks whose red and green run opposite ways; iterative cluster fit costs
// more and gains nothing measurable. See bench/dxt1_encoder_bench.cpp.
enum class Dxt1Fit {
  kStbHighQuality,
  kSquishCluster,
  kSquishRange,
  kSquishIterativeCluster,
};

// What the cache gets unless asked for the best.
inline constexpr Dxt1Fit kDefaultDxt1Fit = Dxt1Fit::kStbHighQuality;
// The slowest and closest fit, for `--quality best`.
inline constexpr Dxt1Fit kBestDxt1Fit = Dxt1Fit::kSquishCluster;

// Rows of 4-byte pixels, R G B and a fourth byte that is ignored: every block is opaque, so
// none uses DXT1's transparent code. `stride` is the distance between rows in bytes.
struct RgbaPixels {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
};

// The DXT1 blocks of each picture, one picture after another, each in rows of 4 x 4 blocks
// from the top. Pixels past the right or bottom edge take no part in a block's fit. The
// blocks of all the pictures are spread over `threads` threads (0: one per processor); the
// bytes do not depend on it.
std::vector<std::uint8_t> EncodeDxt1Blocks(std::span<const RgbaPixels> pictures, Dxt1Fit fit,
                                           int threads = 0);

// One picture of `width` x `height` tightly packed RGBA pixels.
std::vector<std::uint8_t> EncodeDxt1Blocks(const std::uint8_t* rgba, int width, int height,
                                           Dxt1Fit fit, int threads = 0);

}  // namespace korvane
