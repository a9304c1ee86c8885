/*
 * Draws test pictures whose pixels depend only on the arguments, and turns them into the forms
 * packages hold. MakePicture colours every pixel from PatternAt, which picks one of four patterns
 * by number % 4 and two palette colours by number and number + 3. DrawNumber then stamps the
 * number in white seven-segment digits on a black box at the top left. MakeTexturedPicture adds
 * fixed-seed noise on top, HalfSize box-filters, MipChain repeats HalfSize down to 1 x 1, and
 * EncodeDxt and RawBgrx turn a picture into DXT blocks or blue-green-red-255 bytes.
 */
#include "support/pictures.h"

#include <squish.h>

#include <algorithm>
#include <array>

namespace korvane::fixtures {

namespace {

struct Rgb {
  int r, g, b;
};

constexpr std::array<Rgb, 8> kPalette = {{
    {200, 60, 40},
    {40, 120, 210},
    {60, 170, 70},
    {230, 190, 40},
    {140, 60, 180},
    {30, 160, 160},
    {220, 110, 30},
    {90, 90, 100},
}};

// Segments a to g of the digits 0 to 9.
constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Integer blend from a at weight 0 to b at weight range; range must not be zero. Example: a.r 200,
// b.r 40, weight 1, range 4 gives (200 * 3 + 40) / 4 = 160.
Rgb Mix(Rgb a, Rgb b, int weight, int range) {
  return {(a.r * (range - weight) + b.r * weight) / range,
          (a.g * (range - weight) + b.g * weight) / range,
          (a.b * (range - weight) + b.b * weight) / range};
}

Rgb PatternAt(int x, int y, int width, int height, int number) {
  const Rgb a = kPalette[static_cast<std::size_t>(number) % kPalette.size()];
  // Three palette places on from the first colour, so the two colours differ: number 6 takes
  // entries 6 and 1. A negative number leaves a negative remainder below, which falls to the
  // checkers case.
  const Rgb b = kPalette[static_cast<std::size_t>(number + 3) % kPalette.size()];
  switch (number % 4) {
    case 0:  // diagonal gradient
      // The weight runs from 0 at the top left towards 2 * width * height at the bottom right. At
      // (32, 32) of a 64 x 64 picture it is 4096 of 8192, halfway between a and b.
      return Mix(a, b, x * height + y * width, 2 * width * height);
    case 1:  // slanted stripes
      // Stripes 16 pixels wide, measured along x + y.
      return ((x + y) / 16) % 2 == 0 ? a : b;
    case 2: {  // rings around the centre
      const int dx = x - width / 2;
      const int dy = y - height / 2;
      int ring = 0;
      while ((ring + 1) * (ring + 1) * 400 <= dx * dx + dy * dy) ++ring;
      return ring % 2 == 0 ? a : b;
    }
    default:  // checkers
      // Squares 32 pixels on a side.
      return ((x / 32) + (y / 32)) % 2 == 0 ? a : b;
  }
}

// Clips to the image, so a rectangle partly or wholly outside it draws only the part inside. A
// zero or negative w or h draws nothing.
void FillRect(QImage& image, int x0, int y0, int w, int h, QRgb colour) {
  for (int y = std::max(y0, 0); y < std::min(y0 + h, image.height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x0 + w, image.width()); ++x) {
      image.setPixel(x, y, colour);
    }
  }
}

// A digit cell is 8 * scale wide and 15 * scale tall. Bit s of the digit's mask lights entry s of
// the table: top, upper right, lower right, bottom, lower left, upper left, middle.
void DrawDigit(QImage& image, int digit, int x0, int y0, int scale) {
  const int w = 6 * scale;  // segment length
  const int t = scale;      // segment thickness
  const struct {
    int x, y, w, h;
  } segments[7] = {
      {t, 0, w, t},         {w + t, t, t, w}, {w + t, w + 2 * t, t, w}, {t, 2 * w + 2 * t, w, t},
      {0, w + 2 * t, t, w}, {0, t, t, w},     {t, w + t, w, t},
  };
  for (int s = 0; s < 7; ++s) {
    // digit must be 0 to 9, the range of the mask table.
    if ((kSegments[static_cast<std::size_t>(digit)] >> s) & 1) {
      FillRect(image, x0 + segments[s].x, y0 + segments[s].y, segments[s].w, segments[s].h,
               qRgb(255, 255, 255));
    }
  }
}

void DrawNumber(QImage& image, int number) {
  // A 256-pixel-high picture gets scale 4: cells 40 wide, digits 32 x 60, and a black box 64 tall.
  const int scale = std::max(image.height() / 64, 1);
  // The sign is dropped, so -7 draws as 7.
  const std::string digits = std::to_string(number < 0 ? -number : number);
  const int cell = 10 * scale;
  // The black box spans one cell per digit plus a 2 * scale margin and is 16 * scale tall. The
  // digits start at y = scale and are 15 * scale tall, so they end at its bottom edge.
  FillRect(image, 0, 0, cell * static_cast<int>(digits.size()) + 2 * scale, 16 * scale,
           qRgb(0, 0, 0));
  for (std::size_t i = 0; i < digits.size(); ++i) {
    DrawDigit(image, digits[i] - '0', 2 * scale + cell * static_cast<int>(i), scale, scale);
  }
}

}  // namespace

QImage MakePicture(int width, int height, int number) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = PatternAt(x, y, width, height, number);
      image.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
  }
  DrawNumber(image, number);
  return image;
}

QImage MakeTexturedPicture(int width, int height, int number) {
  QImage picture = MakePicture(width, height, number).convertToFormat(QImage::Format_RGB32);
  // A fixed seed, so every call lays down the same noise.
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // The multiply and add wrap modulo 2^32 through unsigned arithmetic.
      seed = seed * 1664525u + 1013904223u;
      // The top five bits give 0 to 31, so noise lies in -16 to 15.
      const int noise = static_cast<int>(seed >> 27) - 16;
      const QRgb p = line[x];
      // Green moves against red and blue by half as much. The clamp keeps every channel in 0 to
      // 255.
      line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) - noise, 0, 255),
                     std::clamp(qBlue(p) + noise / 2, 0, 255));
    }
  }
  return picture;
}

QImage HalfSize(const QImage& picture) {
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  const int width = std::max(source.width() / 2, 1);
  // A side of 1 gives max(0, 1) = 1, so the side stays 1.
  const int height = std::max(source.height() / 2, 1);
  QImage half(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      // The min clips reads at the edge, and n counts the samples actually taken. A 1-pixel-wide
      // source averages two pixels per output, not four.
      for (int sy = 2 * y; sy < std::min(2 * y + 2, source.height()); ++sy) {
        for (int sx = 2 * x; sx < std::min(2 * x + 2, source.width()); ++sx) {
          const QRgb p = source.pixel(sx, sy);
          r += qRed(p);
          g += qGreen(p);
          b += qBlue(p);
          ++n;
        }
      }
      // Channel averages are truncated toward zero.
      half.setPixel(x, y, qRgb(r / n, g / n, b / n));
    }
  }
  return half;
}

std::vector<std::uint8_t> EncodeDxt(const QImage& picture, DxtFormat format) {
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  const int flags =
      (format == DxtFormat::kDxt1 ? squish::kDxt1 : squish::kDxt3) | squish::kColourRangeFit;
  // libsquish sizes the block buffer for the width, height and format flags.
  std::vector<std::uint8_t> blocks(
      static_cast<std::size_t>(squish::GetStorageRequirements(rgba.width(), rgba.height(), flags)));
  // Rows of a QImage are 32-bit aligned, so an RGBA8888 image has no row gaps.
  squish::CompressImage(rgba.constBits(), rgba.width(), rgba.height(), blocks.data(), flags);
  return blocks;
}

std::vector<QImage> MipChain(const QImage& picture) {
  std::vector<QImage> levels{picture};
  // The loop stops once both sides are 1, which HalfSize reaches because it keeps a side of 1 at
  // 1. Example: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1. Level 0 is the given picture, not
  // converted.
  while (levels.back().width() > 1 || levels.back().height() > 1) {
    levels.push_back(HalfSize(levels.back()));
  }
  return levels;
}

std::vector<std::uint8_t> RawBgrx(const QImage& picture) {
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(source.width()) * source.height() * 4);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb p = source.pixel(x, y);
      // The fourth byte is always 255, whatever the source alpha.
      bytes.insert(bytes.end(),
                   {static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                    static_cast<std::uint8_t>(qRed(p)), 255});
    }
  }
  return bytes;
}

}  // namespace korvane::fixtures
