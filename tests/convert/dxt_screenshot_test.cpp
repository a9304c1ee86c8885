/*
 * Tests WriteDxtScreenshot in a fixture cache folder. Scan builds a MapScan whose package holds a
 * screenshot at kStart after random bytes. Screenshot fills a 512×256 chain with solid blocks
 * coloured by BlockColour. Each test then checks which files are left, which statuses were
 * reported and which pixels decode. A TextureConverter that is never started makes conversion
 * fail, which exercises the path that keeps the file as written.
 */
#include "convert/dxt_screenshot.h"

#include <gtest/gtest.h>

#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dxt_codec.h"
#include "convert/half_width.h"
#include "platform/case_insensitive_files.h"

namespace korvane {
namespace {

using testing::Rgb565;
using testing::SolidBlocks;

using enum ScreenshotKind;

// RandomBytes(kStart - 1) puts the data at index 100, so offsets here count from 1.
constexpr std::int32_t kStart = 101;  // 100 bytes of something else come first

std::uint16_t BlockColour(int bx, int by) {
  // Packs a 5:6:5 colour: red is bx mod 32, green is 3·by mod 64, and blue is 31 minus the red.
  // For block (1, 2) this gives 0x0800 | 0x00C0 | 0x1E = 0x08DE, so neighbouring blocks differ.
  return static_cast<std::uint16_t>((bx % 32) << 11 | ((by * 3) % 64) << 5 | (31 - bx % 32));
}

class DxtScreenshotTest : public testing::CacheFolderTest {
 protected:
  // A package holding `data` at kStart, cut to `length` bytes when that is given.
  static MapScan Scan(ScreenshotKind kind, const std::vector<std::uint8_t>& data,
                      std::size_t length = SIZE_MAX) {
    std::vector<std::uint8_t> bytes = testing::RandomBytes(kStart - 1, 3);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // With the default SIZE_MAX nothing is cut. A smaller length cuts the package inside or before
    // the screenshot.
    bytes.resize(std::min(length, bytes.size()));
    MapScan scan;
    scan.package_buffer = PackageBuffer::FromBytes(bytes);
    scan.screenshot_kind = kind;
    scan.screenshot_offsets = {kStart};
    return scan;
  }

  static std::vector<std::uint8_t> Screenshot(ScreenshotKind kind) {
    return kind == kDxt3Wide
               ? SolidBlocks(DxtFormat::kDxt3, 512, 256, BlockColour, kDxt3ChainBytes)
               : SolidBlocks(DxtFormat::kDxt1, 512, 256, BlockColour, kDxt1ChainBytes);
  }

  bool WriteB0(const MapScan& scan) {
    // Uses the fixture's own context(), unlike the tests that build one around a converter that is
    // never started.
    return WriteDxtScreenshot(scan, "B_0.dds", kStart, canvas_, context()).has_value();
  }

  Image canvas_ = MakeCanvas();
};

TEST_F(DxtScreenshotTest, WritesTheHeaderAndThePackageBytesUnchanged) {
  TextureConverter not_started;  // keeps the square and DXT3 screenshots as written
  ConvertContext keep{folder_, not_started, observer_, [](int) {}};
  // The data is 500 bytes longer than the largest chain, so the writer must stop at the chain size
  // itself. That gives 128 + 87400 = 87528 bytes for DXT1 and 128 + 174800 = 174928 for DXT3.
  const std::vector<std::uint8_t> data = testing::RandomBytes(kDxt3ChainBytes + 500, 11);
  struct Case {
    ScreenshotKind kind;
    std::size_t package_length;
    std::size_t file_length;
  } cases[] = {
      {kDxt1Wide, SIZE_MAX, 87528},
      {kDxtSquare, SIZE_MAX, 87528},
      {kDxt3Wide, SIZE_MAX, 174928},
      {kDxt1Wide, kStart - 1, 128},                // start one past the last byte
      {kDxt1Wide, kStart - 1 + 1000, 128 + 1000},  // the package ends inside the screenshot
      {kDxt3Wide, kStart - 1 + 1000, 128 + 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kind) + ", package of " +
                 ::testing::PrintToString(c.package_length) + " bytes");
    const MapScan scan = Scan(c.kind, data, c.package_length);
    ASSERT_TRUE(WriteDxtScreenshot(scan, "B_0.dds", kStart, canvas_, keep));
    const std::vector<std::uint8_t> file = Read("B_0.dds");
    ASSERT_EQ(file.size(), c.file_length);
    const DdsHeader header = ScreenshotHeader(c.kind);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    // After the header, the file is exactly a prefix of the package bytes from kStart, even when
    // the package ends early.
    EXPECT_TRUE(std::equal(file.begin() + kDdsHeaderSize, file.end(), data.begin()));
  }
}

TEST_F(DxtScreenshotTest, LeavesInTheFolderWhatEachKindAndOutcomeCallsFor) {
  TextureConverter not_started;
  struct Case {
    ScreenshotKind kind;
    bool converts;
    std::vector<std::string> files;
    std::vector<std::string> statuses;
  } cases[] = {
      {kDxt1Wide, true, {"B_0.dds"}, {"Export buffor\nDDS - DXT1 512x256"}},
      {kDxtSquare,
       true,
       {"B_0.DDS", "B_0.bmp"},
       {"Export buffor\nDDS - DXT1 256x256", "Convert\nDDS 256x256 > DDS 512x256"}},
      {kDxtSquare, false, {"B_0.dds"}, {"Export buffor\nDDS - DXT1 256x256"}},
      {kDxt3Wide,
       true,
       {"B_0.DDS"},
       {"Export buffor\nDDS - DXT3 512x256", "Convert\nDXT3 > DXT1 512x256"}},
      {kDxt3Wide,
       false,
       {"B_0.dds"},
       {"Export buffor\nDDS - DXT3 512x256", "Convert\nDXT3 > DXT1 512x256"}},
      {kNone, true, {}, {}},
      {kRawWide, true, {}, {}},
      {kRawSquare, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kind) + (c.converts ? "" : ", failing"));
    // Clears the folder case-insensitively and resets the statuses, so each case sees only its own
    // output.
    for (const std::string& name : Files()) RemoveIgnoringCase(folder_ + name);
    observer_.statuses.clear();
    // A started converter takes the converting path. A converter that was never started makes that
    // step fail.
    ConvertContext run{folder_, c.converts ? converter_ : not_started, observer_, [](int) {}};
    EXPECT_TRUE(
        WriteDxtScreenshot(Scan(c.kind, Screenshot(c.kind)), "B_0.dds", kStart, canvas_, run));
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(observer_.statuses, c.statuses);
  }
}

TEST_F(DxtScreenshotTest, AFailedConversionWidensAnOlderBitmapOfTheSameName) {
  QImage older(512, 256, QImage::Format_RGB32);
  for (int x = 0; x < 512; ++x) {
    for (int y = 0; y < 256; ++y) older.setPixel(x, y, qRgb(x / 2, y, 200));
  }
  // The older bitmap is 512×256, with red from x / 2, green from y, and blue fixed.
  ASSERT_TRUE(older.save(QString::fromStdString(folder_ + "B_0.bmp"), "BMP"));
  TextureConverter not_started;
  ConvertContext failing{folder_, not_started, observer_, [](int) {}};
  ASSERT_TRUE(WriteDxtScreenshot(Scan(kDxtSquare, Screenshot(kDxtSquare)), "B_0.dds", kStart,
                                 canvas_, failing));

  EXPECT_EQ(Files(), std::vector<std::string>{"B_0.bmp"});
  const QImage widened = Picture("B_0.bmp");
  for (int k = 1; k < 256; ++k) {
    // For example, k = 1 reads source column 4. The widened bitmap is drawn from the older
    // bitmap's pixels, not from the package.
    ASSERT_EQ(widened.pixel(2 * k + 1, 7), older.pixel(WidenedSourceColumn(k), 7)) << k;
  }
}

TEST_F(DxtScreenshotTest, Dxt3BecomesDxt1OfTheSamePicture) {
  ASSERT_TRUE(WriteB0(Scan(kDxt3Wide, Screenshot(kDxt3Wide))));
  const std::vector<std::uint8_t> file = Read("B_0.DDS");
  // The converted file has the DXT1 chain size, not the DXT3 one, and it carries the wide DXT1
  // header.
  ASSERT_EQ(file.size(), kDdsHeaderSize + kDxt1ChainBytes);
  const DdsHeader header = ScreenshotHeader(kDxt1Wide);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  const Image picture = DecodeDxt(*ParseDds(file));
  // Sampling every third column and every fifth row hits all block positions while keeping the
  // loop short.
  for (int y = 0; y < 256; y += 5) {
    for (int x = 0; x < 512; x += 3) {
      // A solid block decodes to its own 5:6:5 colour expanded, so each pixel must match the
      // colour of the block it lies in.
      ASSERT_EQ(picture.Pixel(x, y), Rgb565(BlockColour(x / 4, y / 4))) << x << "," << y;
    }
  }
}

TEST_F(DxtScreenshotTest, SquarePictureIsWidenedFromItsOddColumnGroups) {
  ASSERT_TRUE(WriteB0(Scan(kDxtSquare, Screenshot(kDxtSquare))));
  const QImage widened = Picture("B_0.bmp");
  ASSERT_EQ(widened.size(), QSize(512, 256));
  // Canvas columns 0 and 1 are never drawn. Each canvas pair 2k, 2k+1 repeats the source column
  // WidenedSourceColumn(k).
  for (int y = 0; y < 256; ++y) {
    EXPECT_EQ(widened.pixel(0, y), kCanvasBackground);
    EXPECT_EQ(widened.pixel(1, y), kCanvasBackground);
    for (int k = 1; k < 256; ++k) {
      const QRgb want = Rgb565(BlockColour(WidenedSourceColumn(k) / 4, y / 4));
      ASSERT_EQ(widened.pixel(2 * k, y), want) << "k " << k << " y " << y;
      ASSERT_EQ(widened.pixel(2 * k + 1, y), want) << "k " << k << " y " << y;
    }
  }
  // The widened canvas is also saved as a full DXT1 DDS beside the bitmap.
  EXPECT_EQ(Read("B_0.DDS").size(), kDdsHeaderSize + kDxt1ChainBytes);
}

}  // namespace
}  // namespace korvane
