/*
 * Holds EncodeBitmap and DecodeBitmap to one standard: bitmaps we write must read back pixel for
 * pixel both in Qt and in our reader. Our reader must also accept top-down rows, 32-bit pixels and
 * Qt-written 8-bit paletted files. Malformed files must fail both in DecodeBitmap and when
 * TextureConverter opens them. The pictures are seeded random noise, so a swapped channel or a
 * shifted row shows up as a mismatch.
 */
#include "convert/bitmap_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>

#include "convert/cache_fixture.h"
#include "convert/texture_converter.h"
#include "platform/little_endian.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

// Three random bytes per pixel give red, green and blue, and the seed fixes the picture so that
// failures repeat.
QImage Noise(int width, int height, unsigned seed) {
  const std::vector<std::uint8_t> bytes =
      testing::RandomBytes(std::size_t(width) * height * 3, seed);
  QImage picture(width, height, QImage::Format_RGB32);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, at += 3) {
      picture.setPixel(x, y, qRgb(bytes[at], bytes[at + 1], bytes[at + 2]));
    }
  }
  return picture;
}

// Qt picks the bit depth from the image format, which is why the callers check byte 28 to see what
// they got.
std::vector<std::uint8_t> SavedByQt(const QImage& picture) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, "BMP"));
  return {encoded.begin(), encoded.end()};
}

// Our 24-bit file rewritten with its rows top-down, or with 32 bits a pixel (a fourth byte
// that readers ignore), as other programs write them.
std::vector<std::uint8_t> Rewritten(const std::vector<std::uint8_t>& ours, bool top_down,
                                    int bits) {
  // Offsets 18 and 22 are the width and height in the info header that follows the 14-byte file
  // header.
  const int width = static_cast<int>(ReadLittleEndian(ours, 18, 4));
  const int height = static_cast<int>(ReadLittleEndian(ours, 22, 4));
  // Rows are padded to four bytes. At width 5, 24 bits take 15 bytes, padded to 16, while 32 bits
  // take 20 bytes and need no padding.
  const std::size_t in_row = (std::size_t(width) * 3 + 3) / 4 * 4;
  const std::size_t out_row = (std::size_t(width) * bits / 8 + 3) / 4 * 4;
  // This relies on our encoder's 54-byte header with the pixels right after it. The headers are
  // copied unchanged and patched below.
  std::vector<std::uint8_t> file(54 + out_row * height, 0);
  std::memcpy(file.data(), ours.data(), 54);
  for (int row = 0; row < height; ++row) {
    // A top-down file stores the top row first, so source row r of the bottom-up original goes to
    // row height-1-r.
    const int out = top_down ? height - 1 - row : row;
    for (int x = 0; x < width; ++x) {
      std::memcpy(&file[54 + out * out_row + x * bits / 8], &ours[54 + row * in_row + x * 3], 3);
      // A nonzero filler in the fourth byte shows that the reader ignores it.
      if (bits == 32) file[54 + out * out_row + x * 4 + 3] = 0x5A;
    }
  }
  // The file size goes at offset 2, the height at 22 (negative when top-down), and the bits per
  // pixel at 28.
  WriteLittleEndian(file, 2, static_cast<std::uint32_t>(file.size()), 4);
  WriteLittleEndian(file, 22, static_cast<std::uint32_t>(top_down ? -height : height), 4);
  file[28] = static_cast<std::uint8_t>(bits);
  return file;
}

// Our reader's picture as Qt's, so that both readers are held to the same expectation.
std::optional<QImage> Ours(std::span<const std::uint8_t> file) {
  const std::optional<Image> read = DecodeBitmap(file);
  if (!read) return std::nullopt;
  return ToQImage(*read);
}

// Both sides are compared in RGB32, so formats that differ only in storage still compare by pixel.
void ExpectSamePixels(const std::optional<QImage>& read, const QImage& expected, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), expected.size());
  EXPECT_EQ(read->convertToFormat(QImage::Format_RGB32), expected);
}

TEST(BitmapFile, OurBitmapsReadBackExactlyHereAndInQt) {
  for (const QSize size : {QSize(512, 256), QSize(5, 3), QSize(1, 1)}) {  // rows with padding
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const QImage picture = Noise(size.width(), size.height(), 3);
    const std::vector<std::uint8_t> ours = EncodeBitmap(FromQImage(picture));
    EXPECT_EQ(ours[28], 24) << "bits per pixel";
    // The file size field must equal the number of bytes written.
    EXPECT_EQ(ReadLittleEndian(ours, 2, 4), ours.size());
    ExpectSamePixels(QImage::fromData(ours.data(), int(ours.size()), "BMP"), picture, "Qt");
    ExpectSamePixels(Ours(ours), picture, "ours");
    ExpectSamePixels(Ours(Rewritten(ours, true, 24)), picture, "top-down");
    ExpectSamePixels(Ours(Rewritten(ours, false, 32)), picture, "32-bit");
    ExpectSamePixels(Ours(Rewritten(ours, true, 32)), picture, "32-bit top-down");
  }
}

TEST(BitmapFile, ReadsWhatQtWritesIncludingPalettedBitmaps) {
  const QImage picture = Noise(7, 5, 4);
  // Converting to RGB888 makes Qt write 24 bits, while the expected picture stays RGB32.
  const std::vector<std::uint8_t> qt24 = SavedByQt(picture.convertToFormat(QImage::Format_RGB888));
  ASSERT_EQ(qt24[28], 24);
  ExpectSamePixels(Ours(qt24), picture, "24-bit");

  // An 8-bit grey image makes Qt write a paletted file, which byte 28 confirms before reading.
  QImage grey(6, 4, QImage::Format_Grayscale8);
  grey.fill(77);
  const std::vector<std::uint8_t> qt8 = SavedByQt(grey);
  ASSERT_EQ(qt8[28], 8);
  ExpectSamePixels(Ours(qt8), grey.convertToFormat(QImage::Format_RGB32), "8-bit");
}

class BrokenBitmapTest : public testing::CacheFolderTest {};

TEST_F(BrokenBitmapTest, FailsCleanlyOnBitmapsThatLie) {
  const std::vector<std::uint8_t> good = EncodeBitmap(FromQImage(Noise(8, 4, 5)));
  // Copies the good file and overwrites four-byte little-endian fields at the given offsets.
  auto with = [&](std::initializer_list<std::pair<std::size_t, std::uint32_t>> fields) {
    auto file = good;
    for (const auto& [at, value] : fields) WriteLittleEndian(file, at, value, 4);
    return file;
  };
  // The patched offsets are 10 for the pixel data offset, 14 for the info header size, 18 for the
  // width, 22 for the height (0x80000000 is the most negative top-down value), and 30 for the
  // compression.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"one byte short", {good.begin(), good.end() - 1}},
      {"headers alone", {good.begin(), good.begin() + 54}},
      {"file header alone", {good.begin(), good.begin() + 14}},
      {"absurd width", with({{18, 0x7FFFFFFF}})},
      {"absurd top-down height", with({{22, 0x80000000}})},
      {"height past the data", with({{22, 5}})},
      {"pixels past the end", with({{10, 0xFFFFFFF0}})},
      {"pixels inside the headers", with({{10, 20}})},
      {"header larger than the file", with({{14, 0xFFFFFFF0}})},
      {"no width", with({{18, 0}})},
      {"no height", with({{22, 0}})},
      // Bit fields go to the general reader, so only the length check stands between these and the
      // product.
      {"bit fields, absurd width and height", with({{30, 3}, {18, 0x7FFFFFFF}, {22, 0x7FFFFFFF}})},
      // Run-length rows need not cover the picture: 82 bytes asking for 24584 x 16392 pixels.
      {"run-length, absurd width and height",
       {0x42, 0x4d, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3a, 0x00, 0x00, 0x00,
        0x28, 0x00, 0x00, 0x00, 0x08, 0x60, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x00,
        0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x61, 0x9d, 0x00, 0x00,
        0x61, 0x0f, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3b, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x27, 0x00, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8,
        0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8, 0xc8}},
  };
  // Each file must be rejected by DecodeBitmap and, once written to disk, make ConvertTexture
  // report kErrorOpenTexture.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(DecodeBitmap(c.bytes));
    Write("X.bmp", c.bytes);
    EXPECT_EQ(converter_.ConvertTexture(folder_ + "X.bmp", folder_ + "X.dds", TextureFormat::kDxt1),
              kErrorOpenTexture);
  }
}

}  // namespace
}  // namespace korvane
