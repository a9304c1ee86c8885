/*
 * Loads the blending library by name from beside the program and exercises its AlphaBlending entry
 * point on filled RGB32 images. The tests cover weighted mixing per channel, a run of fade steps,
 * clipping to both surfaces, stretching a smaller source, and refusal of bad arguments.
 * AlphaSurface hands over each image's pixel memory and line stride.
 */
#include "alphablend/alphablend.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLibrary>

#include "support/program_folder.h"

namespace korvane::testing {
namespace {

// The library as the viewer finds it: by name, beside the program.
class AlphaBlendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts here, and the ASSERTs end it before any blend call when the library is
    // missing or lacks the symbol.
    library_.setFileName(fixtures::ProgramFolder() + "/libAlphablending.so");
    ASSERT_TRUE(library_.load()) << library_.errorString().toStdString()
                                 << " (build the Alphablending target)";
    blend_ = reinterpret_cast<AlphaBlendingFunction>(library_.resolve("AlphaBlending"));
    ASSERT_NE(blend_, nullptr);
  }

  static QImage Filled(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }
  static AlphaSurface Surface(QImage& image) {
    // The stride comes from bytesPerLine rather than width times four, so padded lines are
    // described correctly.
    return {image.bits(), image.width(), image.height(),
            static_cast<int32_t>(image.bytesPerLine())};
  }

  QLibrary library_;
  AlphaBlendingFunction blend_ = nullptr;
};

// Worked case for alpha 51: red 200 + (0 − 200)·51/255 = 160, green 100 + (50 − 100)·51/255 = 90,
// blue 0 + 255·51/255 = 51.
TEST_F(AlphaBlendingTest, MixesEveryChannelWithWeightAlpha) {
  struct Case {
    int alpha;
    QRgb expected;
  };
  // Destination (200, 100, 0) under source (0, 50, 255).
  const Case cases[] = {
      {0, qRgb(200, 100, 0)},
      {255, qRgb(0, 50, 255)},
      {51, qRgb(160, 90, 51)},
      {128, qRgb(100, 75, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    QImage destination = Filled({512, 256}, qRgb(200, 100, 0));
    QImage source = Filled({512, 256}, qRgb(0, 50, 255));
    const AlphaSurface dst = Surface(destination);
    const AlphaSurface src = Surface(source);
    // A return of 1 means the blend was done; both opposite corners are checked to show the whole
    // surface was covered.
    EXPECT_EQ(blend_(&dst, 0, 0, 512, 256, &src, 0, 0, 512, 256, c.alpha), 1);
    EXPECT_EQ(destination.pixel(0, 0), c.expected);
    EXPECT_EQ(destination.pixel(511, 255), c.expected);
  }
}

TEST_F(AlphaBlendingTest, FadeStepsEndOnTheNewPicture) {
  QImage shown = Filled({16, 8}, qRgb(10, 200, 30));
  QImage next = Filled({16, 8}, qRgb(250, 0, 120));
  const AlphaSurface dst = Surface(shown);
  const AlphaSurface src = Surface(next);
  // Thirteen steps, alpha 0, 20, …, 240, and none of them is 255, so the picture only nears the
  // new colour, hence the tolerance of 3.
  for (int alpha = 0; alpha <= 240; alpha += 20)
    blend_(&dst, 0, 0, 16, 8, &src, 0, 0, 16, 8, alpha);
  const QRgb pixel = shown.pixel(3, 3);
  EXPECT_NEAR(qRed(pixel), 250, 3);
  EXPECT_NEAR(qGreen(pixel), 0, 3);
  EXPECT_NEAR(qBlue(pixel), 120, 3);
}

TEST_F(AlphaBlendingTest, TouchesOnlyTheRectangleInsideBothSurfaces) {
  QImage destination = Filled({8, 8}, qRgb(0, 0, 0));
  QImage source = Filled({4, 4}, qRgb(255, 255, 255));
  const AlphaSurface dst = Surface(destination);
  const AlphaSurface src = Surface(source);
  // Reaches past every edge of both surfaces; only (6..7, 6..7) has a source pixel and lies
  // on the destination.
  EXPECT_EQ(blend_(&dst, 6, 6, 100, 100, &src, 2, 2, 100, 100, 255), 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 6 && y >= 6;
      EXPECT_EQ(destination.pixel(x, y), inside ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
          << x << "," << y;
    }
  }
  // Far outside, with sizes that would overflow a 32-bit product.
  EXPECT_EQ(blend_(&dst, -2000000000, 2000000000, 2147483647, 2147483647, &src, 0, 0, 4, 4, 255),
            1);
  EXPECT_EQ(destination.pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(AlphaBlendingTest, StretchesTheSourceOverTheDestination) {
  QImage destination = Filled({4, 2}, qRgb(0, 0, 0));
  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 0, 255));
  const AlphaSurface dst = Surface(destination);
  const AlphaSurface src = Surface(source);
  // The source's two pixels are stretched to four columns and its single row to two, so columns
  // 0–1 take red and columns 2–3 take blue.
  blend_(&dst, 0, 0, 4, 2, &src, 0, 0, 2, 1, 255);
  EXPECT_EQ(destination.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(destination.pixel(2, 0), qRgb(0, 0, 255));
}

TEST_F(AlphaBlendingTest, RefusesBadArgumentsWithoutTouchingAnything) {
  QImage destination = Filled({4, 4}, qRgb(1, 2, 3));
  QImage source = Filled({4, 4}, qRgb(9, 9, 9));
  const AlphaSurface dst = Surface(destination);
  const AlphaSurface src = Surface(source);
  // A stride of 8 bytes holds only two RGB32 pixels, fewer than the width of 4.
  const AlphaSurface short_lines = {source.bits(), 4, 4, 8};
  const AlphaSurface no_bits = {nullptr, 4, 4, 16};
  struct Case {
    const char* what;
    const AlphaSurface* src;
    int width;
    int alpha;
  };
  const Case cases[] = {
      {"alpha above 255", &src, 4, 256}, {"negative alpha", &src, 4, -1},
      {"zero width", &src, 0, 100},      {"lines shorter than the width", &short_lines, 4, 100},
      {"no pixels", &no_bits, 4, 100},   {"no surface", nullptr, 4, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each bad case must return 0 and leave the destination's pixels as they were.
    EXPECT_EQ(blend_(&dst, 0, 0, c.width, 4, c.src, 0, 0, 4, 4, c.alpha), 0);
    EXPECT_EQ(destination.pixel(0, 0), qRgb(1, 2, 3));
  }
}

}  // namespace
}  // namespace korvane::testing
