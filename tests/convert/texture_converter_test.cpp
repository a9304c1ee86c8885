#include "convert/texture_converter.h"

#include <gtest/gtest.h>

#include <functional>

#include "convert/bitmap_file.h"
#include "convert/cache_fixture.h"
#include "convert/dxt_codec.h"
#include "convert/dxt_screenshot.h"

namespace korvane {
namespace {

using testing::CacheFolderTest;
using testing::DdsFile;
using testing::Rgb565;
using testing::SolidBlocks;

// Colours that survive 5:6:5 exactly: red, green, blue and mixes, one per block.
std::uint16_t BlockColour(int bx, int by) {
  return static_cast<std::uint16_t>(((bx * 7) % 32) << 11 | ((by * 5) % 64) << 5 | (bx + by) % 32);
}

class ConverterTest : public CacheFolderTest {};

TEST_F(ConverterTest, DdsOfEitherFormatBecomesA24BitBitmapOfItsPixels) {
  for (DxtFormat format : {DxtFormat::kDxt1, DxtFormat::kDxt3}) {
    const bool dxt1 = format == DxtFormat::kDxt1;
    SCOPED_TRACE(dxt1 ? "DXT1" : "DXT3");
    Write("B_0.dds", DdsFile(format, 512, 256,
                             SolidBlocks(format, 512, 256, BlockColour,
                                         dxt1 ? kDxt1ChainBytes : kDxt3ChainBytes)));
    const Conversion conversion = converter_.ConvertToBmp(folder_, "B_0.dds");
    EXPECT_TRUE(conversion.ok);
    EXPECT_EQ(conversion.source, folder_ + "B_0.dds");

    const std::vector<std::uint8_t> bitmap = Read("B_0.BMP");
    ASSERT_GT(bitmap.size(), 30u);
    EXPECT_EQ(bitmap[28], 24) << "bits per pixel";
    const QImage picture = Picture("B_0.BMP");
    ASSERT_EQ(picture.size(), QSize(512, 256));
    for (int y = 0; y < 256; y += 3) {
      for (int x = 0; x < 512; x += 5) {
        ASSERT_EQ(picture.pixel(x, y), Rgb565(BlockColour(x / 4, y / 4))) << x << "," << y;
      }
    }
  }
}

// Callers take the handed-back picture instead of reading the bitmap: it must be the same.
TEST_F(ConverterTest, TheBitmapHandedBackIsTheOneReadFromTheFile) {
  QImage translucent(40, 24, QImage::Format_ARGB32);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) translucent.setPixel(x, y, qRgba(6 * x, 10 * y, 77, 3 * x + y));
  }
  QImage indexed = translucent.convertToFormat(QImage::Format_Indexed8);
  struct Case {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"DXT1 DDS",
       [&] {
         Write("B_0.dds",
               DdsFile(DxtFormat::kDxt1, 512, 256,
                       SolidBlocks(DxtFormat::kDxt1, 512, 256, BlockColour, kDxt1ChainBytes)));
       }},
      {"DXT3 DDS",
       [&] {
         Write("B_0.dds",
               DdsFile(DxtFormat::kDxt3, 512, 256,
                       SolidBlocks(DxtFormat::kDxt3, 512, 256, BlockColour, kDxt3ChainBytes)));
       }},
      {"32-bit bitmap with alpha",
       [&] { ASSERT_TRUE(translucent.save(QString::fromStdString(folder_ + "B_0.dds"), "BMP")); }},
      {"8-bit bitmap",
       [&] { ASSERT_TRUE(indexed.save(QString::fromStdString(folder_ + "B_0.dds"), "BMP")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    Image handed_back;
    ASSERT_TRUE(converter_.ConvertToBmp(folder_, "B_0.dds", &handed_back).ok);
    const std::optional<Image> read = ReadBitmapFile(folder_ + "B_0.BMP");
    ASSERT_TRUE(read);
    EXPECT_EQ(handed_back, *read);
  }
}

TEST_F(ConverterTest, BitmapBecomesDxt1WithTheScreenshotHeaderAndAFullChain) {
  QImage source(512, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 512; ++x) source.setPixel(x, y, qRgb(x / 2, y, (x + y) / 3));
  }
  ASSERT_TRUE(source.save(QString::fromStdString(folder_ + "B_0.bmp"), "BMP"));

  const Conversion conversion = converter_.ConvertToDds(folder_, "B_0.bmp");
  EXPECT_TRUE(conversion.ok);
  EXPECT_EQ(conversion.source, folder_ + "B_0.bmp");
  EXPECT_EQ(Files(), (std::vector<std::string>{"B_0.DDS", "B_0.bmp"}));

  const std::vector<std::uint8_t> dds = Read("B_0.DDS");
  ASSERT_EQ(dds.size(), kDdsHeaderSize + kDxt1ChainBytes);
  const DdsHeader header = ScreenshotHeader(ScreenshotKind::kDxt1Wide);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), dds.begin()));

  // The bitmap made back from it is the source picture within DXT1's error.
  EXPECT_TRUE(converter_.ConvertToBmp(folder_, "B_0.DDS").ok);
  const QImage round_trip = Picture("B_0.BMP");
  ASSERT_EQ(round_trip.size(), source.size());
  for (int y = 0; y < 256; y += 7) {
    for (int x = 0; x < 512; x += 11) {
      EXPECT_NEAR(qRed(round_trip.pixel(x, y)), qRed(source.pixel(x, y)), 12);
      EXPECT_NEAR(qGreen(round_trip.pixel(x, y)), qGreen(source.pixel(x, y)), 12);
    }
  }
}

// Callers that have just saved a bitmap hand its picture over instead of having it read back:
// the file written must be the one reading would give, and it must fail where reading fails.
TEST_F(ConverterTest, ABitmapAtHandEncodesAsItsFileAndFailsWhereTheFileWould) {
  Image source(64, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) source.SetPixel(x, y, OpaqueRgb(4 * x, 8 * y, (x * y) & 255));
  }
  ASSERT_TRUE(WriteBitmapFile(folder_ + "B_0.bmp", source));
  ASSERT_TRUE(converter_.ConvertToDds(folder_, "B_0.bmp").ok);
  const std::vector<std::uint8_t> from_file = Read("B_0.DDS");

  TextureConverter never_started;
  struct Case {
    const char* what;
    const TextureConverter& converter;
    std::string file;  // the bitmap's name, removed first when empty
    bool converts;
  } cases[] = {
      {"file present", converter_, "B_0.bmp", true},
      {"file in other case", converter_, "b_0.BMP", true},
      {"file gone", converter_, "", false},
      {"converter not started", never_started, "B_0.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveIgnoringCase(folder_ + "B_0.bmp");
    RemoveIgnoringCase(folder_ + "B_0.DDS");
    if (!c.file.empty()) {
      ASSERT_TRUE(WriteBitmapFile(folder_ + c.file, source));
    }
    const Conversion conversion = c.converter.ConvertToDds(folder_, "B_0.bmp", &source);
    EXPECT_EQ(conversion.ok, c.converts);
    EXPECT_EQ(conversion.source, folder_ + (c.file.empty() ? "B_0.bmp" : c.file));
    if (c.converts) {
      EXPECT_EQ(Read("B_0.DDS"), from_file);
    } else {
      EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "B_0.DDS"));
    }
  }
}

TEST_F(ConverterTest, EveryMipLevelIsTheBoxFilteredLevelAbove) {
  // A ramp along one line of colours stays one at every level, and DXT1 keeps such blocks
  // within a few steps. Level i averages 2^i source columns: red 16 * (2^i x) + 8 * (2^i - 1);
  // a level taken by point sampling would be 8 * (2^i - 1) off.
  Image source(16, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) source.SetPixel(x, y, OpaqueRgb(16 * x, 255 - 16 * x, 64));
  }
  const std::vector<std::uint8_t> file = EncodeDxt1Dds(source);
  std::size_t offset = kDdsHeaderSize;
  int width = 16;
  int height = 8;
  for (int i = 0; i < 5; ++i) {
    const std::size_t bytes = DxtLevelBytes(DxtFormat::kDxt1, width, height);
    ASSERT_LE(offset + bytes, file.size());
    const auto level = std::span(file).subspan(offset, bytes);
    const Image decoded = DecodeDxt(
        *ParseDds(DdsFile(DxtFormat::kDxt1, width, height, {level.begin(), level.end()})));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int red = 16 * (x << i) + 8 * ((1 << i) - 1);
        const Rgb got = decoded.Pixel(x, y);
        EXPECT_NEAR(qRed(got), red, 5) << "level " << i << " x " << x;
        EXPECT_NEAR(qGreen(got), 255 - red, 5) << "level " << i << " x " << x;
        EXPECT_NEAR(qBlue(got), 64, 5) << "level " << i << " x " << x;
      }
    }
    offset += bytes;
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  EXPECT_EQ(offset, file.size()) << "the chain ends at 1 x 1";
}

TEST(HalveBox, AveragesTwoByTwoAndRepeatsTheEdgeOfOddSizes) {
  Image square(2, 2);
  square.SetPixel(0, 0, OpaqueRgb(0, 0, 0));
  square.SetPixel(1, 0, OpaqueRgb(1, 100, 255));
  square.SetPixel(0, 1, OpaqueRgb(0, 100, 255));
  square.SetPixel(1, 1, OpaqueRgb(1, 101, 255));
  const RgbxLevel one = HalveBox(RgbxOf(square));
  ASSERT_EQ(std::pair(one.width, one.height), std::pair(1, 1));
  // means 0.5, 75.25, 191.25 rounded
  EXPECT_EQ(one.bytes, (std::vector<std::uint8_t>{1, 75, 191, 255}));

  const RgbxLevel half = HalveBox(RgbxOf(Image(1, 3, OpaqueRgb(10, 20, 30))));
  ASSERT_EQ(std::pair(half.width, half.height), std::pair(1, 1));
  EXPECT_EQ(half.bytes, (std::vector<std::uint8_t>{10, 20, 30, 255}));
}

TEST_F(ConverterTest, NamesAreMatchedIgnoringCaseAndTheConvertedFileReplacesItsSource) {
  Write("B_0.DDS",
        DdsFile(DxtFormat::kDxt3, 8, 8, SolidBlocks(DxtFormat::kDxt3, 8, 8, BlockColour)));
  const Conversion conversion = converter_.ConvertToBmp(folder_, "b_0.dds");
  EXPECT_TRUE(conversion.ok);
  EXPECT_EQ(conversion.source, folder_ + "B_0.DDS");
  EXPECT_EQ(Files(), (std::vector<std::string>{"B_0.DDS", "b_0.BMP"}));

  // A DDS converted to DDS: the other-case name goes, the one written stays.
  EXPECT_TRUE(converter_.ConvertToDds(folder_, "B_0.dds").ok);
  EXPECT_EQ(Files(), (std::vector<std::string>{"B_0.DDS", "b_0.BMP"}));
  EXPECT_EQ(ParseDds(Read("B_0.DDS"))->format, DxtFormat::kDxt1);
}

TEST_F(ConverterTest, DamagedOrMissingSourcesFailToOpenAndWriteNothing) {
  const std::vector<std::uint8_t> good =
      DdsFile(DxtFormat::kDxt1, 512, 256, SolidBlocks(DxtFormat::kDxt1, 512, 256, BlockColour));
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(folder_ + "whole.bmp"), "BMP"));
  const std::vector<std::uint8_t> bitmap = Read("whole.bmp");
  ASSERT_TRUE(QFile::remove(QString::fromStdString(folder_ + "whole.bmp")));

  auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t keep) {
    return std::vector<std::uint8_t>(bytes.begin(),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(keep));
  };
  auto wrong_magic = good;
  wrong_magic[0] = 'X';
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut short", cut(good, 60)},
      {"header alone", cut(good, kDdsHeaderSize)},
      {"data shorter than it claims", cut(good, good.size() - 1)},
      {"wrong magic", wrong_magic},
      {"bitmap cut short", cut(bitmap, bitmap.size() - 100)},
      {"bitmap header alone", cut(bitmap, 54)},
      {"noise", testing::RandomBytes(5000, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("X_0.dds", c.bytes);
    EXPECT_FALSE(converter_.ConvertToBmp(folder_, "X_0.dds").ok) << c.what;
    EXPECT_EQ(
        converter_.ConvertTexture(folder_ + "X_0.dds", folder_ + "X_0.DDS", TextureFormat::kDxt1),
        kErrorOpenTexture)
        << c.what;
    EXPECT_EQ(Files(), std::vector<std::string>{"X_0.dds"}) << c.what;
  }

  const Conversion missing = converter_.ConvertToBmp(folder_, "none.dds");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.source, folder_ + "none.dds");
  EXPECT_EQ(Files(), std::vector<std::string>{"X_0.dds"});
}

TEST_F(ConverterTest, AnUnwritableDestinationFailsToSave) {
  Write("B_0.dds",
        DdsFile(DxtFormat::kDxt1, 8, 8, SolidBlocks(DxtFormat::kDxt1, 8, 8, BlockColour)));
  EXPECT_EQ(converter_.ConvertTexture(folder_ + "B_0.dds", folder_ + "gone/B_0.BMP",
                                      TextureFormat::kR8G8B8),
            kErrorSaveTexture);
  EXPECT_EQ(
      converter_.ConvertTexture(folder_ + "B_0.dds", folder_ + "B_0.BMP", TextureFormat::kR8G8B8),
      folder_ + "B_0.BMP");
}

TEST_F(ConverterTest, AConverterThatDidNotStartFailsEveryConversion) {
  Write("B_0.dds",
        DdsFile(DxtFormat::kDxt1, 8, 8, SolidBlocks(DxtFormat::kDxt1, 8, 8, BlockColour)));
  TextureConverter never_started;
  TextureConverter refused;
  EXPECT_FALSE(refused.Start([] { return false; }));
  for (const TextureConverter* converter : {&never_started, &refused}) {
    SCOPED_TRACE(converter == &refused ? "refused" : "never started");
    const Conversion conversion = converter->ConvertToBmp(folder_, "B_0.dds");
    EXPECT_FALSE(conversion.ok);
    EXPECT_EQ(conversion.source, folder_ + "B_0.dds");
    EXPECT_EQ(
        converter->ConvertTexture(folder_ + "B_0.dds", folder_ + "B_0.BMP", TextureFormat::kR8G8B8),
        kErrorOpenTexture);
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"B_0.dds"});
}

}  // namespace
}  // namespace korvane
