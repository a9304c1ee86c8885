#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace korvane {

// Where the main window's controls stand for a client area `extra` pixels larger than the
// default one (never smaller). At the default size every control keeps its place; beyond it
// the list and the places panel take the extra room, and the picture area grows too, keeping
// its 2:1 shape, with the information column moving beside it.

// The list's width at the default size; its columns keep the widths made for it.
inline constexpr int kDefaultListWidthTwips = 10410;

struct WindowLayout {
  QRect frame;     // Frame1, from its left edge `frame_left` (twips)
  QRect list;      // ListView1, in Frame1
  QRect progress;  // Line1 (its length follows the progress)
  QRect picture;   // Picture3 and Picture1
  QRect status;    // LabelNoPicture, in the picture
  std::array<QRect, 4> captions;
  std::array<QRect, 4> values;
  QRect picture_caption;  // Label5
  QRect counter;          // Label6
  QRect buttons;          // Frame2
};

WindowLayout LayOutWindow(QSize extra, int frame_left);

// The places viewport's height in twips for a window `extra_height` pixels higher than its
// default: it grows with the window.
int PlacesViewportTwips(int extra_height);

}  // namespace korvane
