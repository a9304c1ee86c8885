#pragma once

#include "browser/round_half_even.h"

namespace korvane {

// The places panel's layout, in twips.
inline constexpr int kTilePitch = 1050;  // tile n stands at y = n * kTilePitch in the strip
inline constexpr int kViewportHeight = 8100;
inline constexpr int kScrollStep = 107;  // how far one step of the scroll bar moves the strip
inline constexpr int kNarrowViewportWidth = 1245;
inline constexpr int kWideViewportWidth = 1455;  // with the scroll bar
inline constexpr int kFrameGap = 15;             // between the viewport and the main area
inline constexpr int kTileWidth = 1350;
inline constexpr int kTileHeight = 1065;
inline constexpr int kScrollBarLeft = 1155;
inline constexpr int kScrollBarWidth = 255;
inline constexpr int kScrollBarHeight = 8040;  // in the default viewport

// The sizes the window gives the strip, scroll bar, viewport and main area.
struct PlacesGeometry {
  int viewport_height = kViewportHeight;
  int strip_height = kViewportHeight;
  int scroll_maximum = 0;
  bool scroll_visible = false;
  int viewport_width = kNarrowViewportWidth;
  int frame_left = kNarrowViewportWidth + kFrameGap;
};

// The layout for a strip with room for tiles 0 to `last_tile` in a viewport `viewport_height`
// high (a window larger than its default has a higher one): a strip lower than the viewport is
// made as high as it, a higher one gets the scroll bar and a wider viewport.
constexpr PlacesGeometry FitPlaces(int last_tile, int viewport_height = kViewportHeight) {
  PlacesGeometry geometry;
  geometry.viewport_height = viewport_height;
  geometry.strip_height = viewport_height;
  const int strip_height = (last_tile + 1) * kTilePitch;
  if (strip_height < viewport_height) return geometry;
  geometry.strip_height = strip_height;
  geometry.scroll_maximum = DivideRoundHalfEven(strip_height - viewport_height, kScrollStep);
  geometry.scroll_visible = true;
  geometry.viewport_width = kWideViewportWidth;
  geometry.frame_left = kWideViewportWidth + kFrameGap;
  return geometry;
}

// The strip's top for a scroll bar value.
constexpr int StripTop(int scroll_value) { return -kScrollStep * scroll_value; }

}  // namespace korvane
