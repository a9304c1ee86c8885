/*
 * Decodes one texture level into 8-bit RGBA rows. DecodeLevel handles the per-pixel formats itself
 * and hands DXT1, DXT3 and DXT5 to DecodeBlocks. DecodeBlocks turns each 4 x 4 block into sixteen
 * Texels through ColourBlock, plus ExplicitAlpha or InterpolatedAlpha for the two alpha formats,
 * and copies them into the picture. LevelBytes gives the byte count a level needs, which
 * ReadTexture checks before decoding, and FormatText names a format for messages.
 */
#include "package/texture_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace korvane::package {

namespace {

// A pixel as one word whose bytes lie R, G, B, A in memory, so a block is written a row at a
// time.
using Texel = std::uint32_t;
static_assert(std::endian::native == std::endian::little);

constexpr Texel kAlphaBits = 0xFF000000;

Texel Pack(int r, int g, int b, int a) {
  return static_cast<Texel>(r) | static_cast<Texel>(g) << 8 | static_cast<Texel>(b) << 16 |
         static_cast<Texel>(a) << 24;
}

Texel WithAlpha(Texel texel, int alpha) {
  // Replaces only the top byte, which lies last in memory.
  return (texel & ~kAlphaBits) | static_cast<Texel>(alpha) << 24;
}

struct Rgb {
  int r, g, b;
};

Rgb Rgb565(std::uint16_t value) {
  const int r = (value >> 11) & 0x1F;
  const int g = (value >> 5) & 0x3F;
  const int b = value & 0x1F;
  // Widens five or six bits to eight by repeating the top bits in the low ones, so 31 and 63 both
  // give 255 and 0 stays 0.
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

int Mix(int a, int b, int weight_a, int weight_b) {
  return (a * weight_a + b * weight_b) / (weight_a + weight_b);
}

Texel MixTexel(const Rgb& a, const Rgb& b, int weight_a, int weight_b) {
  return Pack(Mix(a.r, b.r, weight_a, weight_b), Mix(a.g, b.g, weight_a, weight_b),
              Mix(a.b, b.b, weight_a, weight_b), 255);
}

// The colour half of a block: two 5:6:5 end points and 2-bit codes. With `three_colour`
// (DXT1 when the first end point is not above the second) code 2 is the midpoint and 3 is
// transparent black.
void ColourBlock(const std::uint8_t* block, bool allow_three_colour, Texel (&out)[16]) {
  const auto c0 = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
  const auto c1 = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
  const Rgb first = Rgb565(c0);
  const Rgb second = Rgb565(c1);
  Texel palette[4] = {Pack(first.r, first.g, first.b, 255), Pack(second.r, second.g, second.b, 255),
                      0, 0};
  // Four-colour mode puts codes 2 and 3 at thirds: end points 0xF800 and 0x001F give red 255 and
  // blue 255, so code 2 is (170, 0, 85) and code 3 is (85, 0, 170). In three-colour mode
  // palette[3] stays 0, with every channel and alpha zero.
  if (allow_three_colour && c0 <= c1) {
    palette[2] = MixTexel(first, second, 1, 1);
  } else {
    palette[2] = MixTexel(first, second, 2, 1);
    palette[3] = MixTexel(first, second, 1, 2);
  }
  const std::uint32_t codes =
      block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
  // Two bits per pixel, pixel 0 in the lowest bits, pixels in row order across the block.
  for (int i = 0; i < 16; ++i) out[i] = palette[(codes >> (2 * i)) & 3];
}

void ExplicitAlpha(const std::uint8_t* block, Texel (&out)[16]) {
  for (int i = 0; i < 16; ++i) {
    // Four bits per pixel, low nibble first; multiplying by 17 spreads 0..15 over 0..255.
    const int nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
    out[i] = WithAlpha(out[i], nibble * 17);
  }
}

void InterpolatedAlpha(const std::uint8_t* block, Texel (&out)[16]) {
  const int a0 = block[0];
  const int a1 = block[1];
  int values[8] = {a0, a1};
  if (a0 > a1) {
    // a0 = 255 and a1 = 0 give values[2] = 6 * 255 / 7 = 218, down to values[7] = 255 / 7 = 36.
    for (int k = 1; k <= 6; ++k) values[1 + k] = ((7 - k) * a0 + k * a1) / 7;
  } else {
    for (int k = 1; k <= 4; ++k) values[1 + k] = ((5 - k) * a0 + k * a1) / 5;
    values[6] = 0;
    values[7] = 255;
  }
  std::uint64_t bits = 0;
  // Six bytes hold sixteen 3-bit codes, 48 bits in all, taken least significant first.
  for (int k = 0; k < 6; ++k) bits |= static_cast<std::uint64_t>(block[2 + k]) << (8 * k);
  for (int i = 0; i < 16; ++i) out[i] = WithAlpha(out[i], values[(bits >> (3 * i)) & 7]);
}

Picture DecodeBlocks(std::uint8_t format, int width, int height, std::span<const std::uint8_t> data,
                     Picture picture) {
  // DXT3 and DXT5 blocks put their eight alpha bytes before the colour half.
  const int block_bytes = format == kFormatDxt1 ? 8 : 16;
  const int blocks_wide = (width + 3) / 4;
  for (int by = 0; by < (height + 3) / 4; ++by) {
    for (int bx = 0; bx < blocks_wide; ++bx) {
      const std::uint8_t* block =
          data.data() + (static_cast<std::size_t>(by) * blocks_wide + bx) * block_bytes;
      Texel texels[16];
      if (format == kFormatDxt1) {
        ColourBlock(block, true, texels);
      } else {
        // The colour half of an alpha format always uses four-colour mode.
        ColourBlock(block + 8, false, texels);
        if (format == kFormatDxt3) {
          ExplicitAlpha(block, texels);
        } else {
          InterpolatedAlpha(block, texels);
        }
      }
      // A block's rows are four pixels each, whole but at the right and bottom edges.
      const int columns = std::min(4, width - bx * 4);
      // A width of 6 gives two blocks across, and the second block copies only min(4, 6 - 4) = 2
      // columns per row.
      const int rows = std::min(4, height - by * 4);
      for (int row = 0; row < rows; ++row) {
        std::uint8_t* pixel =
            picture.rgba.data() + (static_cast<std::size_t>(by * 4 + row) * width + bx * 4) * 4;
        // A whole row is copied with a constant size, which the compiler does in one move.
        if (columns == 4) {
          std::memcpy(pixel, texels + row * 4, sizeof(Texel) * 4);
        } else {
          std::memcpy(pixel, texels + row * 4, sizeof(Texel) * static_cast<std::size_t>(columns));
        }
      }
    }
  }
  return picture;
}

}  // namespace

std::string FormatText(std::uint8_t format) {
  switch (format) {
    case kFormatP8:
      return "P8";
    case kFormatDxt1:
      return "DXT1";
    case kFormatRgba8:
      return "RGBA8";
    case kFormatDxt3:
      return "DXT3";
    case kFormatDxt5:
      return "DXT5";
    case kFormatG16:
      return "G16";
    default:
      return "format " + std::to_string(format);
  }
}

std::optional<std::uint64_t> LevelBytes(std::uint8_t format, int width, int height) {
  const auto w = static_cast<std::uint64_t>(width);
  const auto h = static_cast<std::uint64_t>(height);
  // Each side is rounded up to a multiple of four: 6 x 6 in DXT1 is 2 * 2 blocks of 8 bytes, 32
  // bytes in all.
  const std::uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
  switch (format) {
    case kFormatP8:
      return w * h;
    case kFormatDxt1:
      return blocks * 8;
    case kFormatDxt3:
    case kFormatDxt5:
      return blocks * 16;
    case kFormatRgba8:
      return w * h * 4;
    case kFormatG16:
      return w * h * 2;
    default:
      return std::nullopt;
  }
}

Picture DecodeLevel(std::uint8_t format, int width, int height, std::span<const std::uint8_t> data,
                    const Palette* palette) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // Starts all zero, which is what an unlisted format leaves in place.
  picture.rgba.assign(pixels * 4, 0);
  if (format == kFormatDxt1 || format == kFormatDxt3 || format == kFormatDxt5) {
    return DecodeBlocks(format, width, height, data, std::move(picture));
  }
  std::uint8_t* out = picture.rgba.data();
  for (std::size_t i = 0; i < pixels; ++i, out += 4) {
    switch (format) {
      case kFormatP8:
        for (int k = 0; k < 4; ++k) out[k] = (*palette)[data[i] * 4u + k];
        break;
      case kFormatRgba8:
        // The stored bytes come in B, G, R, A order and are swapped into R, G, B, A here.
        out[0] = data[i * 4 + 2];
        out[1] = data[i * 4 + 1];
        out[2] = data[i * 4];
        out[3] = data[i * 4 + 3];
        break;
      case kFormatG16:
        // The second byte of each two-byte sample becomes grey, fully opaque.
        out[0] = out[1] = out[2] = data[i * 2 + 1];
        out[3] = 255;
        break;
      default:
        break;
    }
  }
  return picture;
}

}  // namespace korvane::package
