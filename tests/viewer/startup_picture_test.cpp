/*
 * Checks the picture shown at start-up when screenshots are already cached: a first random number
 * picks the entry shown with its map labels, and a second picks where the logo is drawn on it. The
 * fixture writes DXT1 screenshots and .inf files before the viewer starts and feeds the numbers in
 * order, then 0.0. The composition also becomes the blank picture, and odd or broken entries must
 * not stop start-up.
 */
#include "viewer/startup_picture.h"

#include <gtest/gtest.h>

#include "convert/dxt_codec.h"
#include "viewer/image_bridge.h"
#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

constexpr QRgb kGreen = 0xFF00FF00;

// Cached screenshots written before start-up, and random numbers given in order.
class StartupPictureTest : public ViewerFixture {
 protected:
  void CacheScreenshot(const QString& name, QRgb colour) {
    QImage picture(512, 256, QImage::Format_RGB32);
    picture.fill(colour);
    const std::vector<std::uint8_t> dds = EncodeDxt1Dds(FromQImage(picture));
    WriteFile("program/MapsDDS/" + name, dds);
  }
  // The title goes on the first line; the fourth line, Track, is what Label4[3] is expected to
  // show.
  void CacheInfo(const QString& base, const QByteArray& title) {
    WriteFile("program/MapsDDS/" + base + ".inf", title + "\r\nMe\r\nDeathMatch\r\nTrack\r\n\r\n");
  }
  void StartWith(std::vector<double> numbers) {
    StartupOptions options = Options({MakeFolder("maps")});
    options.random = [numbers, next = std::size_t{0}]() mutable {
      return next < numbers.size() ? numbers[next++] : 0.0;
    };
    Start(options);
  }
  QStringList Bitmaps() const {
    return QDir(form_->cache_folder()).entryList({"*.bmp"}, QDir::Files);
  }
  const QImage& Shown() const { return form_->controls().Picture1->Picture(); }
};

TEST_F(StartupPictureTest, PicksTheEntryShowsItsMapAndMakesItTheBlankPicture) {
  struct Case {
    double r;
    const char* title;
    QRgb colour;
  };
  // a = int(3r + 1): 1 and 2 name their entries, 3 (one past the last) names entry 0.
  const Case cases[] = {{0.0, "B", 0xFFFF0000}, {0.34, "C", 0xFF0000FF}, {0.7, "A", kGreen}};
  CacheScreenshot("DM-A_0.dds", kGreen);
  // The upper-case extension still counts, since all three screenshots are listed.
  CacheScreenshot("DM-B_0.DDS", 0xFFFF0000);
  CacheScreenshot("DM-C_0.dds", 0xFF0000FF);
  for (const char* base : {"DM-A", "DM-B", "DM-C"}) CacheInfo(base, QByteArray(base).mid(3));
  // 0.34 gives int(2.02) = 2, entry C; 0.7 gives int(3.1) = 3, one past the last, so entry 0, A,
  // which shows the list is ordered A, B, C.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    // The second number, 0.9, puts the logo at place 5 in every case.
    StartWith({c.r, 0.9});
    ASSERT_EQ(form_->File2().size(), 3);
    EXPECT_EQ(Shown().pixel(0, 0), c.colour);
    EXPECT_EQ(form_->controls().Label4[0]->text(), c.title);
    EXPECT_EQ(form_->controls().Label4[3]->text(), "Track");
    // The composed picture doubles as the blank picture, and nothing is written as a bitmap into
    // the cache.
    EXPECT_EQ(form_->controls().Picture3->Picture(), Shown());
    EXPECT_TRUE(Bitmaps().isEmpty());
    EXPECT_EQ(form_->slideshow().Count(), 0);
    EXPECT_TRUE(form_->controls().Label6->text().isEmpty());
    EXPECT_FALSE(form_->slideshow().IsRunning());
  }
  // Emptying the view shows the composition again.
  const QImage composition = Shown();
  ClickTile(3);
  EXPECT_EQ(form_->controls().Picture1->Drawn(), composition);
}

TEST_F(StartupPictureTest, LogoLandsAtEachPlace) {
  struct Case {
    double r;
    QPoint corner;
  };
  // b = int(6r) kept within 1..5: 0 counts as the top left.
  const Case cases[] = {{0.05, {0, -12}}, {0.2, {0, -12}},   {0.4, {253, -12}},
                        {0.55, {0, 138}}, {0.7, {253, 138}}, {0.9, {128, 63}}};
  CacheScreenshot("DM-Logo_0.dds", kGreen);
  const LogoSprite logo = MakeLogoSprite();
  QRect opaque;  // where the mask is black
  // The logo's opaque region is the bounding box of mask pixels whose red is 0.
  for (int y = 0; y < logo.mask.height(); ++y) {
    for (int x = 0; x < logo.mask.width(); ++x) {
      if (qRed(logo.mask.pixel(x, y)) == 0) opaque |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(opaque.isEmpty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    StartWith({0.0, c.r});
    QRect changed;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 512; ++x) {
        if (Shown().pixel(x, y) != kGreen) changed |= QRect(x, y, 1, 1);
      }
    }
    // Only opaque pixels change, shifted by the place's corner and clipped to the 512 × 256
    // picture; at y = -12 whatever lands above row 0 is cut off.
    EXPECT_EQ(changed, opaque.translated(c.corner).intersected(QRect(0, 0, 512, 256)));
    const QPoint inside = opaque.center();
    // Guarded because a bounding box's centre need not itself be opaque.
    if (qRed(logo.mask.pixel(inside)) == 0) {
      EXPECT_EQ(Shown().pixel(inside + c.corner) & 0xFFFFFF, logo.sprite.pixel(inside) & 0xFFFFFF);
    }
  }
}

TEST_F(StartupPictureTest, TwoDigitScreenshotIsShownWithoutLabels) {
  // A screenshot numbered 10 is still shown, but its .inf title is not applied to the labels.
  CacheScreenshot("DM-Foo_10.dds", kGreen);
  CacheInfo("DM-Foo", "Foo");
  StartWith({0.0, 0.9});
  EXPECT_EQ(Shown().pixel(0, 0), kGreen);
  for (QLabel* label : form_->controls().Label4) EXPECT_TRUE(label->text().isEmpty());
  EXPECT_TRUE(Bitmaps().isEmpty());
}

TEST_F(StartupPictureTest, UnconvertibleScreenshotShowsNothingAndStartUpGoesOn) {
  WriteFile("program/MapsDDS/DM-Bad_0.dds", "not a texture");
  CacheInfo("DM-Bad", "Bad");
  StartWith({0.0, 0.9});
  // A file that does not decode leaves both pictures null instead of failing the start.
  EXPECT_TRUE(Shown().isNull());
  EXPECT_TRUE(form_->controls().Picture3->Picture().isNull());
  for (QLabel* label : form_->controls().Label4) EXPECT_TRUE(label->text().isEmpty());
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(form_->controls().splash->isVisible());
}

TEST(StartupPictureRules, ClockRandomStaysInItsRange) {
  const RandomSource random = ClockRandom();
  for (int i = 0; i < 1000; ++i) {
    const double r = random();
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 1.0);  // a 1 would still pick entry 0 and place 5
  }
  EXPECT_EQ(StartupEntry(4, 1.0), 0);
  // Draws of 1.0 are tolerated: int(6 × 1.0) = 6 is kept down to place 5.
  EXPECT_EQ(LogoPlace(1.0), 5);
}

}  // namespace
}  // namespace korvane::testing
