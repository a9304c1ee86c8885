/*
 * Tests EncodeDxt1Blocks with both fits. Edge blocks of sizes that are not a multiple of 4 must
 * decode back to the exact source pixels. A batch of strided pictures must encode to the same
 * bytes as encoding each tight picture on its own, whatever the thread count. Decoding goes
 * through libsquish's Decompress, so the check does not rely on this code's own decoder.
 */
#include "convert/dxt1_encoder.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct Size {
  int width;
  int height;
};

// Every test runs once per fit listed here.
const Dxt1Fit kFits[] = {Dxt1Fit::kStbHighQuality, Dxt1Fit::kSquishCluster};

std::string Name(Dxt1Fit fit) { return fit == Dxt1Fit::kSquishCluster ? "cluster fit" : "stb"; }

// Two colours that 5:6:5 holds exactly, in a pixel checkerboard: a block of them decodes to the
// same pixels unless something else (such as padding past the edge) takes part in its fit.
std::vector<std::uint8_t> Checkerboard(Size size) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool dark = (x + y) % 2 == 0;
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(dark ? 66 : 239),
                               static_cast<std::uint8_t>(dark ? 32 : 190),
                               static_cast<std::uint8_t>(dark ? 16 : 214), 255});
    }
  }
  return rgba;
}

// Each block decoded into a picture of the source's size.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& blocks, Size size) {
  // The blocks are taken in row-major block order, 8 bytes each. Only the pixels of each 4×4 block
  // that fall inside the picture are copied back, so padding never reaches the comparison.
  std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(size.width * size.height));
  const std::uint8_t* block = blocks.data();
  for (int y = 0; y < size.height; y += 4) {
    for (int x = 0; x < size.width; x += 4, block += 8) {
      std::uint8_t pixels[16 * 4];
      squish::Decompress(pixels, block, squish::kDxt1);
      for (int row = 0; row < 4 && y + row < size.height; ++row) {
        for (int column = 0; column < 4 && x + column < size.width; ++column) {
          for (int channel = 0; channel < 4; ++channel) {
            rgba[4 * ((y + row) * size.width + x + column) + channel] =
                pixels[4 * (4 * row + column) + channel];
          }
        }
      }
    }
  }
  return rgba;
}

TEST(EncodeDxt1Blocks, EdgeBlocksFitOnlyThePixelsInside) {
  const Size sizes[] = {{1, 1}, {2, 1}, {3, 1}, {1, 3}, {5, 3}, {3, 5}, {6, 7}, {13, 9}, {8, 8}};
  for (const Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::vector<std::uint8_t> picture = Checkerboard(size);
    for (const Dxt1Fit fit : kFits) {
      SCOPED_TRACE(Name(fit));
      const std::vector<std::uint8_t> blocks =
          EncodeDxt1Blocks(picture.data(), size.width, size.height, fit);
      // The expected size is one 8-byte block per started 4×4 tile. For example, 13×9 gives 4 × 3
      // = 12 blocks, which is 96 bytes.
      ASSERT_EQ(blocks.size(), 8u * ((size.width + 3) / 4) * ((size.height + 3) / 4));
      EXPECT_EQ(Decode(blocks, size), picture);
    }
  }
}

// Pictures one after another, each read through its own row stride (rows here end in junk),
// each encoded as it is alone, whatever the team's size.
TEST(EncodeDxt1Blocks, ManyPicturesAreEachEncodedAsAlone) {
  const Size sizes[] = {{512, 256}, {37, 23}, {4, 1024}, {1, 1}};
  std::vector<std::vector<std::uint8_t>> tight;
  std::vector<std::vector<std::uint8_t>> padded;
  std::vector<RgbaPixels> pictures;
  std::uint32_t seed = 7;
  for (const Size size : sizes) {
    const std::size_t row_bytes = 4 * static_cast<std::size_t>(size.width);
    // Each row is followed by 12 bytes of 0xA5. Reading past a row's end would change the output.
    const std::size_t stride = row_bytes + 12;
    std::vector<std::uint8_t>& rgba = tight.emplace_back();
    // Each outer vector can reallocate as the loop goes on, but moving an inner vector keeps its
    // heap buffer. So the rows.data() pointer kept in pictures stays valid.
    std::vector<std::uint8_t>& rows = padded.emplace_back(stride * size.height, 0xA5);
    for (int y = 0; y < size.height; ++y) {
      for (std::size_t i = 0; i < row_bytes; ++i) {
        // A fixed-seed linear congruential step makes the pictures the same on every run.
        seed = seed * 1664525u + 1013904223u;
        // i / 4 is the pixel index, and the top 4 bits of the seed add noise of 0 to 15. So
        // neighbouring pixels differ, but only a little.
        const auto byte = static_cast<std::uint8_t>(i / 4 + (seed >> 28));
        rgba.push_back(byte);
        rows[y * stride + i] = byte;
      }
    }
    pictures.push_back({rows.data(), size.width, size.height, stride});
  }
  for (const Dxt1Fit fit : kFits) {
    SCOPED_TRACE(Name(fit));
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < tight.size(); ++i) {
      const std::vector<std::uint8_t> one =
          EncodeDxt1Blocks(tight[i].data(), sizes[i].width, sizes[i].height, fit, 1);
      expected.insert(expected.end(), one.begin(), one.end());
    }
    // The thread counts include more threads than pictures (8) and also 0.
    for (const int threads : {1, 2, 3, 8, 0}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(EncodeDxt1Blocks(pictures, fit, threads), expected);
    }
  }
}

}  // namespace
}  // namespace korvane
