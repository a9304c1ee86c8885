#include "viewer/window_layout.h"

#include <algorithm>

#include "viewer/places_geometry.h"
#include "viewer/twips.h"

namespace korvane {

namespace {

constexpr int kInfoLeftTwips = 7770;

}  // namespace

int PlacesViewportTwips(int extra_height) {
  return kViewportHeight + std::max(0, extra_height) * kTwipsPerPixel;
}

WindowLayout LayOutWindow(QSize extra, int frame_left) {
  const int dx = std::max(0, extra.width());
  const int dy = std::max(0, extra.height());
  // The picture gets half the extra height, as far as the extra width allows; an even growth
  // keeps it exactly twice as wide as high.
  const int grow = std::min(dx, dy) & ~1;
  const int down = dy - grow / 2;  // how far the picture and the column below the list move
  const int wider = dx - grow;     // what the information column may widen by

  WindowLayout layout;
  layout.frame = TwipsRect(frame_left, 0, 10530, 8310).adjusted(0, 0, dx, dy);
  layout.list = TwipsRect(0, 75, kDefaultListWidthTwips, 4215).adjusted(0, 0, dx, down);
  layout.picture =
      TwipsRect(0, 4350, 7680, 3840).translated(0, down).adjusted(0, 0, grow, grow / 2);
  layout.progress = QRect(0, layout.list.bottom() + 1, Px(7665), 4);
  layout.status = TwipsRect(210, 1470, 7290, 735).translated(0, grow / 4).adjusted(0, 0, grow, 0);
  const QPoint column(grow, down);
  for (int k = 0; k < 4; ++k) {
    layout.captions[k] = TwipsRect(kInfoLeftTwips, 4350 + 735 * k, 2640, 225)
                             .translated(column)
                             .adjusted(0, 0, wider, 0);
    layout.values[k] = TwipsRect(kInfoLeftTwips, 4665 + 735 * k, 2640, 225)
                           .translated(column)
                           .adjusted(0, 0, wider, 0);
  }
  layout.picture_caption = TwipsRect(kInfoLeftTwips, 7245, 855, 225).translated(column);
  layout.counter = TwipsRect(8505, 7245, 1800, 225).translated(column);
  layout.buttons = TwipsRect(kInfoLeftTwips, 7560, 2640, 645).translated(column);
  return layout;
}

}  // namespace korvane
