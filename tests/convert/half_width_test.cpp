/*
 * Tests WidenHalfWidth. It reads a bitmap, or takes a given Image instead, and draws a subset of
 * its columns twice as wide onto the canvas. It then saves the canvas over the bitmap and writes a
 * DXT1 DDS next to it. It also reports a conversion status. The canvas is filled with kMarker
 * first, so pixels that are left untouched stay visible.
 */
#include "convert/half_width.h"

#include <gtest/gtest.h>

#include "convert/bitmap_file.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "convert/dxt_screenshot.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

// SourceColour always sets blue to 0x80 or more, so no source pixel can equal this marker.
constexpr Rgb kMarker = 0xFF0A0B0C;

// Every source pixel its own colour: column in red and blue, row in green.
QRgb SourceColour(int x, int y) { return qRgb(x & 255, y, x >> 8 | 0x80); }

class WidenTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    CacheFolderTest::SetUp();
    // Fills the canvas only after the base SetUp, so every test starts from the marker.
    canvas_.Fill(kMarker);
  }
  Image canvas_ = MakeCanvas();
};

TEST_F(WidenTest, OddColumnGroupsAreDrawnTwiceAndTheFirstTwoCanvasColumnsKeepTheirColour) {
  QImage source(512, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 512; ++x) source.setPixel(x, y, SourceColour(x, y));
  }
  ASSERT_TRUE(source.save(QString::fromStdString(folder_ + "B_0.BMP"), "BMP"));

  // The bitmap was saved as B_0.BMP and is asked for as B_0.bmp. The lookup ignores case, and
  // afterwards the folder lists the bitmap as B_0.bmp.
  WidenHalfWidth("B_0.bmp", canvas_, context());

  EXPECT_EQ(Files(), (std::vector<std::string>{"B_0.DDS", "B_0.bmp"}));
  EXPECT_EQ(Read("B_0.DDS").size(), kDdsHeaderSize + kDxt1ChainBytes);
  EXPECT_EQ(Picture("B_0.bmp"), ToQImage(canvas_));
  // Encoded from the canvas at hand, it is what converting the saved bitmap gives.
  EXPECT_EQ(Read("B_0.DDS"), EncodeDxt1Dds(*ReadBitmapFile(folder_ + "B_0.bmp")));
  EXPECT_EQ(observer_.statuses, std::vector<std::string>{"Convert\nDDS 256x256 > DDS 512x256"});

  // Picture column j lies in source column 8 (j div 4) + 4 + (j mod 4) and lands at canvas
  // columns 2 + 2j and 3 + 2j, for j = 0 to 254.
  for (int y = 0; y < 256; ++y) {
    ASSERT_EQ(canvas_.Pixel(0, y), kMarker);
    ASSERT_EQ(canvas_.Pixel(1, y), kMarker);
    // Worked example: j = 4 reads source column 8 + 4 + 0 = 12, drawn at canvas columns 10 and 11.
    // This matches WidenedSourceColumn(5) = 12, since k = j + 1.
    for (int j = 0; j < 255; ++j) {
      const QRgb want = SourceColour(8 * (j / 4) + 4 + j % 4, y);
      ASSERT_EQ(canvas_.Pixel(2 + 2 * j, y), want) << j << "," << y;
      ASSERT_EQ(canvas_.Pixel(3 + 2 * j, y), want) << j << "," << y;
    }
  }
  EXPECT_EQ(WidenedSourceColumn(1), 4);
  EXPECT_EQ(WidenedSourceColumn(5), 12);
  EXPECT_EQ(WidenedSourceColumn(255), 510);
}

TEST_F(WidenTest, AGivenPictureIsDrawnInsteadOfTheFileAndOnlyWhereItHasPixels) {
  QImage file_picture(512, 256, QImage::Format_RGB32);
  file_picture.fill(Qt::red);
  ASSERT_TRUE(file_picture.save(QString::fromStdString(folder_ + "B_0.bmp"), "BMP"));
  // Only 20 columns exist, so WidenedSourceColumn reaches nothing past column 15 of this picture.
  QImage given(20, 10, QImage::Format_RGB32);  // source columns 4-7 and 12-15 exist
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) given.setPixel(x, y, SourceColour(x, y));
  }

  const std::string name = "B_0.bmp";
  WidenHalfWidth(name, canvas_, context(), FromQImage(given));

  EXPECT_EQ(Files(), (std::vector<std::string>{"B_0.DDS", "B_0.bmp"}));
  EXPECT_EQ(Picture("B_0.bmp"), ToQImage(canvas_));
  for (int y = 0; y < 256; ++y) {
    for (int k = 0; k < 256; ++k) {
      const int x = WidenedSourceColumn(k);
      // Pair k = 0 and any position outside the given 20×10 picture keep the marker.
      const QRgb want = k >= 1 && x < 20 && y < 10 ? SourceColour(x, y) : kMarker;
      ASSERT_EQ(canvas_.Pixel(2 * k, y), want) << k << "," << y;
      ASSERT_EQ(canvas_.Pixel(2 * k + 1, y), want) << k << "," << y;
    }
  }
}

TEST_F(WidenTest, ABitmapThatCannotBeReadChangesNothing) {
  // A file that starts like a bitmap but is cut short cannot be read. No DDS appears and the
  // canvas keeps its marker.
  Write("B_0.bmp", {'B', 'M', 1, 2, 3});
  const std::string name = "B_0.bmp";
  WidenHalfWidth(name, canvas_, context());
  EXPECT_EQ(Files(), std::vector<std::string>{"B_0.bmp"});
  EXPECT_EQ(canvas_.Pixel(100, 100), kMarker);
}

}  // namespace
}  // namespace korvane
