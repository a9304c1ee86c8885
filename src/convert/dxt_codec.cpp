#include "convert/dxt_codec.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace korvane {

QImage DecodeDxt(const DdsImage& image) {
  const int flags = image.format == DxtFormat::kDxt1 ? squish::kDxt1 : squish::kDxt3;
  const int block_bytes = DxtBlockBytes(image.format);
  QImage picture(image.width, image.height, QImage::Format_RGB32);
  // Block by block: the whole-image call of libsquish hands a picture this small to a thread
  // team whose start and spinning cost more than the decoding itself.
  const std::uint8_t* block = image.top_level.data();
  std::uint8_t* const bits = picture.bits();  // once: every scanLine() call checks for sharing
  const qsizetype stride = picture.bytesPerLine();
  std::uint8_t rgba[16 * 4];
  for (int y = 0; y < image.height; y += 4) {
    for (int x = 0; x < image.width; x += 4, block += block_bytes) {
      squish::Decompress(rgba, block, flags);
      for (int row = 0; row < 4 && y + row < image.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(bits + (y + row) * stride);
        for (int column = 0; column < 4 && x + column < image.width; ++column) {
          const std::uint8_t* p = rgba + 4 * (4 * row + column);
          line[x + column] = qRgb(p[0], p[1], p[2]);
        }
      }
    }
  }
  return picture;
}

QImage HalveBox(const QImage& level) {
  const QImage source = level.convertToFormat(QImage::Format_RGBX8888);
  const int width = std::max(1, source.width() / 2);
  const int height = std::max(1, source.height() / 2);
  QImage half(width, height, QImage::Format_RGBX8888);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* rows[2] = {source.constScanLine(std::min(2 * y, source.height() - 1)),
                                   source.constScanLine(std::min(2 * y + 1, source.height() - 1))};
    std::uint8_t* out = half.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const int columns[2] = {std::min(2 * x, source.width() - 1),
                              std::min(2 * x + 1, source.width() - 1)};
      for (int channel = 0; channel < 4; ++channel) {
        int sum = 2;  // rounds the mean to the nearest value
        for (const std::uint8_t* row : rows) {
          for (int column : columns) sum += row[4 * column + channel];
        }
        out[4 * x + channel] = static_cast<std::uint8_t>(sum / 4);
      }
    }
  }
  return half;
}

std::vector<std::uint8_t> EncodeDxt1Dds(const QImage& picture, Dxt1Fit fit, int threads) {
  const int mip_count = FullMipCount(picture.width(), picture.height());
  const DdsHeader header =
      MakeDdsHeader(DxtFormat::kDxt1, picture.width(), picture.height(), mip_count);
  // RGBX: the alpha byte is 255 whatever the source says, so no block uses the transparent code.
  std::vector<QImage> levels{picture.convertToFormat(QImage::Format_RGBX8888)};
  while (static_cast<int>(levels.size()) < mip_count) levels.push_back(HalveBox(levels.back()));

  std::vector<RgbaPixels> pictures;
  for (const QImage& level : levels) {
    pictures.push_back({level.constBits(), level.width(), level.height(),
                        static_cast<std::size_t>(level.bytesPerLine())});
  }
  const std::vector<std::uint8_t> blocks = EncodeDxt1Blocks(pictures, fit, threads);
  std::vector<std::uint8_t> file(header.size() + blocks.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(blocks.begin(), blocks.end(), file.begin() + header.size());
  return file;
}

}  // namespace korvane
