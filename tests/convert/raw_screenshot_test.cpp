/*
 * Tests raw screenshots. RenderRawScreenshot draws pixels stored as blue, green, red and a fourth
 * unused byte, read from a .upt file or from bytes handed in. Wide pictures land pixel for pixel
 * on the canvas, and square ones are drawn twice as wide. The canvas is saved as a bitmap and a
 * status is reported. A square picture with too many grey-ended rows is dropped instead.
 * WriteRawScreenshot copies a screenshot's raw bytes out of the package, and only for the raw
 * kinds.
 */
#include "convert/raw_screenshot.h"

#include <gtest/gtest.h>

#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

using enum ScreenshotKind;

constexpr Rgb kMarker = 0xFF123456;  // what the canvas held before

class RawScreenshotTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    CacheFolderTest::SetUp();
    canvas_.Fill(kMarker);
  }

  void Render(ScreenshotKind kind, const std::vector<std::uint8_t>& raw,
              const std::string& bitmap = "B.bmp") {
    // Render always goes through a file on disk, so these cases exercise the read path.
    Write("B.upt", raw);
    RenderRawScreenshot(kind, "B.upt", bitmap, canvas_, context());
  }

  static QRgb PixelColour(const std::vector<std::uint8_t>& raw, std::size_t k) {
    // Pixel k starts at byte 4k: byte 2 is red, byte 1 green, byte 0 blue, and byte 3 is not used.
    return qRgb(raw[4 * k + 2], raw[4 * k + 1], raw[4 * k]);
  }

  Image canvas_ = MakeCanvas();
};

TEST_F(RawScreenshotTest, WidePixelsFillTheCanvasRowByRowAndTheTrailingBytesAreIgnored) {
  std::vector<std::uint8_t> raw = testing::RandomBytes(kRawWideBytes, 21);
  Render(kRawWide, raw);
  // Wide pixels run row-major: pixel k lands at column k mod 512 and row k div 512.
  for (std::size_t k = 0; k < 512 * 256; ++k) {
    ASSERT_EQ(canvas_.Pixel(static_cast<int>(k % 512), static_cast<int>(k / 512)),
              PixelColour(raw, k))
        << k;
  }
  EXPECT_EQ(Picture("B.bmp"), ToQImage(canvas_));
  EXPECT_EQ(observer_.statuses, std::vector<std::string>{"Convert\nUPT 512x256 > DDS 512x256"});
}

TEST_F(RawScreenshotTest, SquarePixelsAreDrawnTwiceAsWide) {
  std::vector<std::uint8_t> raw = testing::RandomBytes(kRawSquareBytes, 22);
  Render(kRawSquare, raw);
  for (std::size_t k = 0; k < 256 * 256; ++k) {
    // Square pixel k fills canvas columns 2·(k mod 256) and the one after it, on row k div 256.
    const int x = 2 * static_cast<int>(k % 256);
    const int y = static_cast<int>(k / 256);
    ASSERT_EQ(canvas_.Pixel(x, y), PixelColour(raw, k)) << k;
    ASSERT_EQ(canvas_.Pixel(x + 1, y), PixelColour(raw, k)) << k;
  }
  EXPECT_EQ(Picture("B.bmp"), ToQImage(canvas_));
  EXPECT_EQ(observer_.statuses, std::vector<std::string>{"Convert\nUPT 256x256 > DDS 512x256"});
}

// Rows whose last pixel is mid-grey, spread over the picture.
std::vector<std::uint8_t> SquareWithGreyRows(int grey_rows) {
  // 0x20 everywhere keeps every row's last pixel away from grey, except the rows set below.
  std::vector<std::uint8_t> raw(kRawSquareBytes, 0x20);
  for (int i = 0; i < grey_rows; ++i) {
    // Row i·23 + 5 spreads the rows from 5 up to 235 for i = 10, and all stay below 256. For row 5
    // the offset is (5·256 + 255)·4 = 5140.
    const std::size_t last = (static_cast<std::size_t>(i * 23 + 5) * 256 + 255) * 4;
    raw[last] = raw[last + 1] = raw[last + 2] = 127;
  }
  return raw;
}

TEST_F(RawScreenshotTest, ElevenGreyEndedRowsDropTheSquarePictureButTenDoNot) {
  Render(kRawSquare, SquareWithGreyRows(10));
  EXPECT_TRUE(FileExistsIgnoringCase(folder_ + "B.bmp"));
  // No wait is recorded while the picture is kept.
  EXPECT_TRUE(waits_.empty());

  RemoveIgnoringCase(folder_ + "B.bmp");
  observer_.statuses.clear();
  Render(kRawSquare, SquareWithGreyRows(11));
  EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "B.bmp"));
  // Dropping the picture records one 500 wait, adds an error status after the convert status, and
  // resets the canvas to a fresh one.
  EXPECT_EQ(waits_, std::vector<int>{500});
  EXPECT_EQ(observer_.statuses, (std::vector<std::string>{"Convert\nUPT 256x256 > DDS 512x256",
                                                          "Convert Error\nErase UPT 256x256"}));
  EXPECT_EQ(canvas_, MakeCanvas());

  // A wide picture does not look at grey at all.
  std::vector<std::uint8_t> grey_wide(kRawWideBytes, 127);
  Render(kRawWide, grey_wide);
  EXPECT_TRUE(FileExistsIgnoringCase(folder_ + "B.bmp"));
}

TEST_F(RawScreenshotTest, ShortFilesDrawWhatTheyHoldAndEmptyOnesNothing) {
  struct Case {
    ScreenshotKind kind;
    std::size_t bytes;
    std::size_t pixels_drawn;
  } cases[] = {
      {kRawWide, 1002, 250},  // two bytes of a last pixel are not enough
      {kRawWide, 1003, 251},  // three are: the fourth is never used
      {kRawSquare, 1002, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kind) + ", " + std::to_string(c.bytes) + " bytes");
    const std::vector<std::uint8_t> raw = testing::RandomBytes(c.bytes, 23);
    canvas_.Fill(kMarker);
    Render(c.kind, raw);
    const QImage bitmap = Picture("B.bmp");
    // Square pixels cover two columns, so only the even column of each pair is checked.
    const int step = c.kind == kRawWide ? 1 : 2;
    const int per_row = 512 / step;
    for (std::size_t k = 0; k < 256 * static_cast<std::size_t>(per_row); ++k) {
      const int x = step * static_cast<int>(k % per_row);
      const int y = static_cast<int>(k / per_row);
      // Pixels the file does not reach show kCanvasBackground, not the marker. So the canvas is
      // cleared before drawing.
      const QRgb want = k < c.pixels_drawn ? PixelColour(raw, k) : kCanvasBackground;
      ASSERT_EQ(bitmap.pixel(x, y), want) << "pixel " << k;
    }
  }

  RemoveIgnoringCase(folder_ + "B.bmp");
  canvas_.Fill(kMarker);
  // An empty file saves no bitmap and still leaves a freshly made canvas behind.
  Render(kRawWide, {});
  EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "B.bmp"));
  EXPECT_EQ(canvas_, MakeCanvas());
}

TEST_F(RawScreenshotTest, AnEmptyBitmapNameDrawsWithoutSaving) {
  const std::vector<std::uint8_t> raw = testing::RandomBytes(kRawWideBytes, 24);
  // The picture is drawn, but the only file left in the folder is the .upt one.
  Render(kRawWide, raw, "");
  EXPECT_EQ(canvas_.Pixel(511, 255), PixelColour(raw, 512 * 256 - 1));
  EXPECT_EQ(Files(), std::vector<std::string>{"B.upt"});
}

// The export hands over the bytes it has just written instead of having the file read back.
TEST_F(RawScreenshotTest, BytesAtHandAreDrawnInsteadOfTheFileAndTheSavedPictureIsAnswered) {
  const std::vector<std::uint8_t> at_hand = testing::RandomBytes(kRawWideBytes, 28);
  const std::vector<std::uint8_t> grey_square = SquareWithGreyRows(11);
  struct Case {
    const char* what;
    ScreenshotKind kind;
    std::span<const std::uint8_t> raw;
    std::string bitmap;
    bool saved;
  } cases[] = {
      {"wide", kRawWide, at_hand, "B.bmp", true},
      {"no bitmap name", kRawWide, at_hand, "", false},
      {"dropped for grey rows", kRawSquare, grey_square, "B.bmp", false},
      {"nothing at hand", kRawWide, {}, "B.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveIgnoringCase(folder_ + "B.bmp");
    // The file holds other random bytes, so a match with at_hand proves the handed-in bytes were
    // drawn.
    Write("B.upt", testing::RandomBytes(kRawWideBytes, 29));  // not what is drawn
    // The returned Image is the saved picture. It is null whenever nothing was saved.
    const Image saved = RenderRawScreenshot(c.kind, "B.upt", c.bitmap, canvas_, context(), c.raw);
    EXPECT_EQ(FileExistsIgnoringCase(folder_ + "B.bmp"), c.saved);
    if (c.saved) {
      // Canvas (7, 3) is pixel 512·3 + 7 of the wide picture.
      EXPECT_EQ(canvas_.Pixel(7, 3), PixelColour(at_hand, 512 * 3 + 7));
      EXPECT_EQ(ToQImage(saved), Picture("B.bmp"));
    } else {
      EXPECT_TRUE(saved.IsNull());
    }
  }
}

TEST_F(RawScreenshotTest, ACanvasOfAnotherSizeIsDrawnWhereItLies) {
  const std::vector<std::uint8_t> raw = testing::RandomBytes(kRawWideBytes, 27);
  struct Case {
    ScreenshotKind kind;
    QSize size;
  } cases[] = {
      {kRawWide, QSize(100, 50)},
      {kRawSquare, QSize(101, 50)},
      {kRawWide, QSize(600, 300)},
      {kRawSquare, QSize(513, 257)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kind) + " on " + std::to_string(c.size.width()) + "x" +
                 std::to_string(c.size.height()));
    canvas_ = Image(c.size.width(), c.size.height());
    Render(c.kind, raw, "");
    const QImage drawn = ToQImage(canvas_);
    ASSERT_EQ(drawn.size(), c.size);
    for (int y = 0; y < c.size.height(); ++y) {
      for (int x = 0; x < c.size.width(); ++x) {
        // k is the raw pixel index for canvas (x, y). Square pixels cover x and x + 1, so x / 2
        // gives their column.
        const std::size_t k = c.kind == kRawWide ? 512 * y + x : 256 * y + x / 2;
        // Outside 512×256 the canvas keeps its background, and a smaller canvas takes only the
        // part that fits.
        const QRgb want = x < 512 && y < 256 ? PixelColour(raw, k) : kCanvasBackground;
        ASSERT_EQ(drawn.pixel(x, y), want) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(RawScreenshotTest, CopiesThePixelBytesOfItsKind) {
  // 10 other bytes come before the screenshot, and 9 spare bytes follow the largest raw picture.
  constexpr std::int32_t kStart = 11;
  const std::vector<std::uint8_t> package =
      testing::RandomBytes(kStart - 1 + kRawWideBytes + 9, 25);
  struct Case {
    ScreenshotKind kind;
    std::size_t package_length;
    std::size_t copied;
    const char* status;
  } cases[] = {
      {kRawWide, package.size(), kRawWideBytes, "Export buffor\nUPT1 512x256"},
      {kRawSquare, package.size(), kRawSquareBytes, "Export buffor\nUPT2 256x256"},
      {kRawWide, kStart - 1 + 77, 77, "Export buffor\nUPT1 512x256"},
      {kRawSquare, kStart - 1, 0, "Export buffor\nUPT2 256x256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kind) + ", package of " +
                 std::to_string(c.package_length) + " bytes");
    MapScan scan;
    scan.package_buffer = PackageBuffer::FromBytes(std::span(package).first(c.package_length));
    scan.screenshot_kind = c.kind;
    observer_.statuses.clear();
    ASSERT_TRUE(WriteRawScreenshot(scan, "B_0.upt", kStart, context()));
    const std::vector<std::uint8_t> file = Read("B_0.upt");
    EXPECT_EQ(file, std::vector<std::uint8_t>(
                        package.begin() + kStart - 1,
                        package.begin() + kStart - 1 + static_cast<std::ptrdiff_t>(c.copied)));
    EXPECT_EQ(observer_.statuses, std::vector<std::string>{c.status});
    // RawScreenshotBytes gives exactly the bytes that were written to the file.
    const auto at_hand = RawScreenshotBytes(scan, kStart);
    EXPECT_EQ(std::vector<std::uint8_t>(at_hand.begin(), at_hand.end()), file);
  }
}

// For a DXT kind, a missing file is created empty. An existing file, even one whose name differs
// in case, keeps its bytes and name. Nothing is reported.
TEST_F(RawScreenshotTest, OtherKindsOnlyCreateAMissingFile) {
  MapScan scan;
  scan.package_buffer = PackageBuffer::FromBytes(testing::RandomBytes(1000, 26));
  scan.screenshot_kind = kDxt1Wide;
  ASSERT_TRUE(WriteRawScreenshot(scan, "B_0.upt", 1, context()));
  EXPECT_TRUE(Read("B_0.upt").empty());
  Write("B_1.UPT", {1, 2, 3});
  ASSERT_TRUE(WriteRawScreenshot(scan, "B_1.upt", 1, context()));
  EXPECT_EQ(Read("B_1.UPT"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"B_0.upt", "B_1.UPT"}));
  EXPECT_TRUE(observer_.statuses.empty());
}

}  // namespace
}  // namespace korvane
