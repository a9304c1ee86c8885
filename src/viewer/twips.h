#pragma once

#include <QRect>
#include <cmath>

namespace korvane {

// The window's layout is kept in twips; 15 twips make one pixel.
inline constexpr int kTwipsPerPixel = 15;

inline int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

inline QRect TwipsRect(double x, double y, double width, double height) {
  return QRect(Px(x), Px(y), Px(width), Px(height));
}

}  // namespace korvane
