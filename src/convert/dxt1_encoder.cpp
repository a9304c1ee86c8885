#include "convert/dxt1_encoder.h"

#include <squish.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "convert/stb_dxt_block.h"
#include "platform/parallel_for.h"

namespace korvane {

namespace {

// Below this many blocks per thread, starting a thread costs more than it saves.
constexpr std::size_t kBlocksWorthAThread = 128;
constexpr std::size_t kBlockBytes = 8;
// The alpha byte of a pixel word whose bytes lie R, G, B, A.
constexpr std::uint32_t kOpaque = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;

int SquishFlags(Dxt1Fit fit) {
  switch (fit) {
    case Dxt1Fit::kSquishRange:
      return squish::kDxt1 | squish::kColourRangeFit;
    case Dxt1Fit::kSquishIterativeCluster:
      return squish::kDxt1 | squish::kColourIterativeClusterFit;
    default:
      return squish::kDxt1 | squish::kColourClusterFit;
  }
}

// The 4 x 4 block at (x, y). libsquish leaves pixels past the edge out of the fit (as its
// whole-image call does); stb_dxt has no such mask, so they repeat the last pixel of their
// row or column, which changes the fit least.
void EncodeBlock(const RgbaPixels& picture, int x, int y, Dxt1Fit fit, std::uint8_t* out) {
  const int columns = std::min(4, picture.width - x);
  const int rows = std::min(4, picture.height - y);
  if (fit == Dxt1Fit::kStbHighQuality && columns == 4 && rows == 4) {
    // A whole block, the usual case: its rows as they lie, made opaque a word at a time.
    std::uint32_t pixels[16];
    for (int row = 0; row < 4; ++row) {
      std::memcpy(pixels + 4 * row, picture.data + (y + row) * picture.stride + 4 * x, 16);
    }
    for (std::uint32_t& pixel : pixels) pixel |= kOpaque;
    StbDxt1Block(reinterpret_cast<const std::uint8_t*>(pixels), out);
    return;
  }
  std::uint8_t rgba[16 * 4] = {};
  for (int row = 0; row < rows; ++row) {
    std::memcpy(rgba + 16 * row, picture.data + (y + row) * picture.stride + 4 * x, 4 * columns);
  }
  if (fit != Dxt1Fit::kStbHighQuality) {
    int mask = 0;
    for (int row = 0; row < rows; ++row) mask |= ((1 << columns) - 1) << (4 * row);
    squish::CompressMasked(rgba, mask, out, SquishFlags(fit));
    return;
  }
  for (int row = 0; row < 4; ++row) {
    std::uint8_t* line = rgba + 16 * row;
    if (row >= rows) std::memcpy(line, rgba + 16 * (rows - 1), 16);
    for (int column = columns; column < 4; ++column)
      std::memcpy(line + 4 * column, line + 4 * (columns - 1), 4);
    for (int column = 0; column < 4; ++column) line[4 * column + 3] = 255;
  }
  StbDxt1Block(rgba, out);
}

}  // namespace

std::vector<std::uint8_t> EncodeDxt1Blocks(std::span<const RgbaPixels> pictures, Dxt1Fit fit,
                                           int threads) {
  // One job per row of blocks of every picture, so that one team encodes them all.
  struct BlockRow {
    const RgbaPixels* picture;
    int y;
    std::size_t offset;
  };
  std::vector<BlockRow> rows;
  std::size_t size = 0;
  for (const RgbaPixels& picture : pictures) {
    const std::size_t row_bytes = static_cast<std::size_t>((picture.width + 3) / 4) * kBlockBytes;
    for (int y = 0; y < picture.height; y += 4, size += row_bytes) {
      rows.push_back({&picture, y, size});
    }
  }
  std::vector<std::uint8_t> blocks(size);
  const std::size_t block_count = size / kBlockBytes;
  threads = std::min(threads > 0 ? threads : UsableProcessors(),
                     static_cast<int>(std::max<std::size_t>(1, block_count / kBlocksWorthAThread)));
  ParallelFor(rows.size(), threads, [&](std::size_t i) {
    const BlockRow& row = rows[i];
    std::uint8_t* out = blocks.data() + row.offset;
    for (int x = 0; x < row.picture->width; x += 4, out += kBlockBytes) {
      EncodeBlock(*row.picture, x, row.y, fit, out);
    }
  });
  return blocks;
}

std::vector<std::uint8_t> EncodeDxt1Blocks(const std::uint8_t* rgba, int width, int height,
                                           Dxt1Fit fit, int threads) {
  const RgbaPixels picture{rgba, width, height, 4 * static_cast<std::size_t>(width)};
  return EncodeDxt1Blocks(std::span(&picture, 1), fit, threads);
}

}  // namespace korvane
