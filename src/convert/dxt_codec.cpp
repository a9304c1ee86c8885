/*
 * Converts between DXT data and opaque pictures in both directions. DecodeDxt passes the parsed
 * top level to the package's level decoder and packs the RGBA bytes it returns into Image pixels.
 * EncodeDxt1Dds goes the other way: RgbxOf turns the picture into RGBX bytes, HalveBox builds each
 * smaller level from the one before, and every level goes to the DXT1 encoder in one call, so the
 * blocks come back level after level and are written straight behind the header.
 */
#include "convert/dxt_codec.h"

#include <algorithm>
#include <cstring>

#include "package/texture_decode.h"

namespace korvane {

Image DecodeDxt(const DdsImage& image) {
  const std::uint8_t format =
      image.format == DxtFormat::kDxt1 ? package::kFormatDxt1 : package::kFormatDxt3;
  const package::Picture decoded =
      package::DecodeLevel(format, image.width, image.height, image.top_level, nullptr);
  Image picture(image.width, image.height);
  const std::uint8_t* rgba = decoded.rgba.data();
  // The decoded bytes are read as width x height pixels of 4 bytes, row by row; only red, green
  // and blue are taken, so every pixel becomes opaque.
  for (int y = 0; y < image.height; ++y) {
    for (Rgb& pixel : picture.Row(y)) {
      pixel = OpaqueRgb(rgba[0], rgba[1], rgba[2]);
      rgba += 4;
    }
  }
  return picture;
}

RgbxLevel RgbxOf(const Image& picture) {
  RgbxLevel level{picture.Width(), picture.Height(), {}};
  level.bytes.resize(static_cast<std::size_t>(level.width) * level.height * 4);
  std::uint8_t* out = level.bytes.data();
  for (int y = 0; y < level.height; ++y) {
    for (const Rgb pixel : picture.Row(y)) {
      // Bytes red, green, blue, 255 in memory: a word with red and blue swapped.
      const std::uint32_t rgbx = 0xFF000000u | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) |
                                 ((pixel & 0xFFu) << 16);
      // For example, pixel 0xFF112233 (red 0x11, blue 0x33) becomes the word 0xFF332211.
      std::memcpy(out, &rgbx, 4);
      out += 4;
    }
  }
  return level;
}

RgbxLevel HalveBox(const RgbxLevel& source) {
  const int width = std::max(1, source.width / 2);
  const int height = std::max(1, source.height / 2);
  RgbxLevel half{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  // Only a source one pixel wide has no second column: it is its own neighbour.
  const int second_column = source.width > 1 ? 4 : 0;
  for (int y = 0; y < height; ++y) {
    // The clamp matters only for a source one row high. An odd height above 1 drops its last row:
    // 5 rows give 2, made from rows 0 to 3.
    const std::uint8_t* top = source.Row(std::min(2 * y, source.height - 1));
    const std::uint8_t* bottom = source.Row(std::min(2 * y + 1, source.height - 1));
    std::uint8_t* out = half.bytes.data() + std::size_t(y) * width * 4;
    // Each output pixel uses two source pixels, 8 bytes. An odd width drops its last column the
    // same way.
    for (int x = 0; x < width; ++x, top += 8, bottom += 8, out += 4) {
      for (int channel = 0; channel < 4; ++channel) {
        // Adding 2 rounds the mean to the nearest value.
        const int sum = 2 + top[channel] + top[second_column + channel] + bottom[channel] +
                        bottom[second_column + channel];
        out[channel] = static_cast<std::uint8_t>(sum / 4);
      }
    }
  }
  return half;
}

std::vector<std::uint8_t> EncodeDxt1Dds(const Image& picture, Dxt1Fit fit, int threads) {
  // For example, 512 x 256 gives 10 levels; the height stays 1 once it reaches 1.
  const int mip_count = FullMipCount(picture.Width(), picture.Height());
  const DdsHeader header =
      MakeDdsHeader(DxtFormat::kDxt1, picture.Width(), picture.Height(), mip_count);
  // RGBX: the alpha byte is 255 whatever the source says, so no block uses the transparent code.
  std::vector<RgbxLevel> levels{RgbxOf(picture)};
  while (static_cast<int>(levels.size()) < mip_count) levels.push_back(HalveBox(levels.back()));

  // These point into the bytes held by `levels`, which is not changed again, so the pointers stay
  // valid through the encoding.
  std::vector<RgbaPixels> pictures;
  for (const RgbxLevel& level : levels) {
    pictures.push_back({level.bytes.data(), level.width, level.height,
                        static_cast<std::size_t>(level.width) * 4});
  }
  const std::vector<std::uint8_t> blocks = EncodeDxt1Blocks(pictures, fit, threads);
  std::vector<std::uint8_t> file(header.size() + blocks.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(blocks.begin(), blocks.end(), file.begin() + header.size());
  return file;
}

}  // namespace korvane
