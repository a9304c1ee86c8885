#include "viewer/artwork.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::testing {
namespace {

bool Transparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return false;
    }
  }
  return true;
}

// No picture is blank and no two are the same.
void ExpectDistinctPictures(const std::vector<QImage>& pictures) {
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_FALSE(Transparent(pictures[i])) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j;
  }
}

TEST(ArtworkTest, EveryListIconAndTilePictureIsDrawnAndDistinct) {
  for (const int size : {16, 32}) {
    SCOPED_TRACE(size);
    std::vector<QImage> icons;
    for (int code = 1; code <= kListIconCount; ++code) icons.push_back(ListIcon(code, size));
    for (const QImage& icon : icons) EXPECT_EQ(icon.size(), QSize(size, size));
    ExpectDistinctPictures(icons);
    EXPECT_TRUE(Transparent(ListIcon(0, size)));
  }
  std::vector<QImage> tiles;
  for (int n = static_cast<int>(TilePicture::kDesktop);
       n <= static_cast<int>(TilePicture::kDriveRamDisk); ++n) {
    tiles.push_back(TilePictureImage(static_cast<TilePicture>(n)));
    EXPECT_EQ(tiles.back().size(), QSize(32, 32));
  }
  ExpectDistinctPictures(tiles);
  EXPECT_EQ(SplashSmallPicture().size(), QSize(32, 30));
}

TEST(ArtworkTest, LogoMaskIsWhiteWhereTransparentAndTheSpriteBlackThere) {
  const LogoSprite logo = MakeLogoSprite();
  ASSERT_EQ(logo.sprite.size(), QSize(kLogoWidth, kLogoHeight));
  ASSERT_EQ(logo.mask.size(), QSize(kLogoWidth, kLogoHeight));
  EXPECT_EQ(logo.sprite.depth(), 24);
  EXPECT_EQ(logo.mask.depth(), 24);
  int opaque = 0;
  for (int y = 0; y < kLogoHeight; ++y) {
    for (int x = 0; x < kLogoWidth; ++x) {
      const QRgb mask = logo.mask.pixel(x, y) & 0xffffff;
      ASSERT_TRUE(mask == 0 || mask == 0xffffff) << x << "," << y;
      if (mask == 0xffffff) {
        ASSERT_EQ(logo.sprite.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
      }
      opaque += mask == 0;
    }
  }
  // A logo, not an empty or a full box.
  EXPECT_GT(opaque, kLogoWidth * kLogoHeight / 10);
  EXPECT_LT(opaque, kLogoWidth * kLogoHeight / 2);
  // The rows a corner place cuts off stay transparent, so the logo is always whole.
  for (int x = 0; x < kLogoWidth; ++x) {
    for (const int y : {0, 11, kLogoHeight - 10, kLogoHeight - 1}) {
      EXPECT_EQ(logo.mask.pixel(x, y) & 0xffffff, 0xffffffu) << x << "," << y;
    }
  }
}

TEST(ArtworkTest, SpriteFromPictureFollowsAlpha) {
  QImage picture(4, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
  picture.setPixel(1, 0, qRgba(0, 255, 0, 0));
  picture.setPixel(2, 0, qRgba(0, 0, 255, 200));
  picture.setPixel(3, 0, qRgba(255, 255, 255, 100));
  const LogoSprite logo = SpriteFromPicture(picture);
  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(logo.mask.pixel(0, 0), black);
  EXPECT_EQ(logo.sprite.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(logo.mask.pixel(1, 0), white);
  EXPECT_EQ(logo.sprite.pixel(1, 0), black);
  EXPECT_EQ(logo.mask.pixel(2, 0), black);
  EXPECT_EQ(logo.mask.pixel(3, 0), white);
  EXPECT_EQ(logo.sprite.pixel(3, 0), black);
}

// Stamping at each of the five places leaves the screenshot where the mask is white and shows
// the sprite where it is black; at the top corners the logo's first 12 rows fall outside.
TEST(ArtworkTest, StampPutsTheLogoOverAScreenshot) {
  const LogoSprite logo = MakeLogoSprite();
  const QPoint corners[] = {{0, -12}, {253, -12}, {0, 138}, {253, 138}, {128, 63}};
  for (const QPoint at : corners) {
    SCOPED_TRACE(at.x() * 1000 + at.y());
    QImage shot(512, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 512; ++x) shot.setPixel(x, y, qRgb(x / 2, y, (x + y) / 3));
    }
    const QImage before = shot;
    StampLogo(shot, logo, at);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 512; ++x) {
        const QPoint in_logo = QPoint(x, y) - at;
        const bool covered = QRect(0, 0, kLogoWidth, kLogoHeight).contains(in_logo);
        const bool opaque = covered && (logo.mask.pixel(in_logo) & 0xffffff) == 0;
        const QRgb expected = opaque ? logo.sprite.pixel(in_logo) : before.pixel(x, y);
        ASSERT_EQ(shot.pixel(x, y), expected) << x << "," << y;
      }
    }
  }
  QImage small(10, 10, QImage::Format_RGB888);
  small.fill(Qt::gray);
  StampLogo(small, logo, {-5000, 7000});  // entirely outside: nothing changes
  EXPECT_EQ(small.pixel(5, 5), QColor(Qt::gray).rgb());
}

}  // namespace
}  // namespace korvane::testing
