/*
 * Checks the places panel's pure geometry: FitPlaces sizes the tile strip for a last tile index
 * and decides whether it scrolls, and StripTop turns a scroll bar value into the strip's vertical
 * offset.
 */
#include "viewer/places_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(FitPlaces, ALowStripFillsTheViewportAndAHighOneScrolls) {
  const struct {
    int last_tile;
    int strip_height;
    int scroll_maximum;
    bool scroll_visible;
    int viewport_width;
    int frame_left;
  } cases[] = {
      {2, 8100, 0, false, 1245, 1260},    // no drive: 3150 is raised to the viewport
      {4, 8100, 0, false, 1245, 1260},    // two drives: 5250 too
      {6, 8100, 0, false, 1245, 1260},    // 7350, still lower
      {7, 8400, 3, true, 1455, 1470},     // 300 / 107 = 2.80
      {10, 11550, 32, true, 1455, 1470},  // 3450 / 107 = 32.24
  };
  // The rows imply 1050 per tile counting from tile 0, so tile 7 gives 8 × 1050 = 8400, and the
  // scroll maximum is the excess over 8100 divided by 107, rounded to nearest.
  for (const auto& c : cases) {
    SCOPED_TRACE("last tile " + std::to_string(c.last_tile));
    const PlacesGeometry geometry = FitPlaces(c.last_tile);
    EXPECT_EQ(geometry.strip_height, c.strip_height);
    EXPECT_EQ(geometry.scroll_maximum, c.scroll_maximum);
    EXPECT_EQ(geometry.scroll_visible, c.scroll_visible);
    EXPECT_EQ(geometry.viewport_width, c.viewport_width);
    EXPECT_EQ(geometry.frame_left, c.frame_left);
  }
}

TEST(StripTop, EachStepOfTheBarMovesTheStripUp) {
  EXPECT_EQ(StripTop(0), 0);
  EXPECT_EQ(StripTop(1), -107);
  EXPECT_EQ(StripTop(32), -3424);
}

}  // namespace
}  // namespace korvane
