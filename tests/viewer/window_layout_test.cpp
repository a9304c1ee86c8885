#include "viewer/window_layout.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// However the room grows, the picture stays twice as wide as high, below the list and beside the
// information column, and everything stays inside the frame.
TEST(LayOutWindow, ThePictureKeepsItsShapeAndNothingOverlaps) {
  const QSize extras[] = {{0, 0},   {1, 1},      {300, 0},   {0, 300},
                          {301, 7}, {1120, 500}, {-50, -50}, {2400, 1400}};
  for (const QSize extra : extras) {
    SCOPED_TRACE(std::to_string(extra.width()) + "x" + std::to_string(extra.height()));
    const WindowLayout layout = LayOutWindow(extra, 1260);
    const QRect inside(QPoint(0, 0), layout.frame.size());
    EXPECT_EQ(layout.picture.width(), 2 * layout.picture.height());
    EXPECT_GE(layout.picture.top(), layout.list.bottom());
    EXPECT_GT(layout.progress.top(), layout.list.bottom());
    EXPECT_LT(layout.progress.bottom(), layout.picture.top());
    EXPECT_TRUE(inside.contains(layout.list));
    EXPECT_TRUE(inside.contains(layout.picture));
    EXPECT_TRUE(QRect(QPoint(0, 0), layout.picture.size()).contains(layout.status));
    for (int k = 0; k < 4; ++k) {
      EXPECT_GT(layout.captions[k].left(), layout.picture.right());
      EXPECT_TRUE(inside.contains(layout.values[k]));
    }
    EXPECT_TRUE(inside.contains(layout.buttons));
    EXPECT_GT(layout.picture_caption.left(), layout.picture.right());
  }
}

TEST(LayOutWindow, TheDefaultSizeKeepsEveryPlace) {
  const WindowLayout layout = LayOutWindow(QSize(0, 0), 1260);
  EXPECT_EQ(layout.frame, QRect(84, 0, 702, 554));
  EXPECT_EQ(layout.list, QRect(0, 5, 694, 281));
  EXPECT_EQ(layout.progress, QRect(0, 286, 511, 4));
  EXPECT_EQ(layout.picture, QRect(0, 290, 512, 256));
  EXPECT_EQ(layout.status, QRect(14, 98, 486, 49));
  EXPECT_EQ(layout.values[3], QRect(518, 458, 176, 15));
  EXPECT_EQ(layout.counter, QRect(567, 483, 120, 15));
  EXPECT_EQ(layout.buttons, QRect(518, 504, 176, 43));
  EXPECT_EQ(PlacesViewportTwips(0), 8100);
}

}  // namespace
}  // namespace korvane
