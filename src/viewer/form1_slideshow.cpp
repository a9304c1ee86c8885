#include <algorithm>

#include "viewer/form1.h"

namespace korvane {
namespace {

constexpr int kFirstAlpha = 0;
constexpr int kAlphaStep = 20;
constexpr int kLastAlpha = 255;  // the last step drawn is 240
constexpr int kFadePauseMs = 20;

}  // namespace

void Form1::TimerSlideShowTimer() {
  const int count = std::min(state.PictureCount, static_cast<int>(ImageListDDS.size()));
  if (count <= 0) {
    TimerSlideShow.stop();
    return;
  }
  state.CurrentPicture = state.CurrentPicture >= count ? 1 : state.CurrentPicture + 1;
  const QImage& next = ImageListDDS[state.CurrentPicture - 1].picture;
  if (state.CrossfadeAvailable && crossfade.Loaded()) {
    TimerSlideShow.stop();  // no step starts while this one fades
    Picture4 = next;
    if (!FadeIn()) return;
    if (state.PictureCount > 1) TimerSlideShow.start();
  } else {
    Picture1->SetPicture(next);
  }
  Label6->setText(QStringLiteral("%1 of %2").arg(state.CurrentPicture).arg(state.PictureCount));
}

// Each step blends the new picture once more over what is drawn; after the last one the old
// picture's share is below one percent. A handler that runs between steps and ends or replaces
// the view clears SlideshowActive, and the fade stops without drawing again.
bool Form1::FadeIn() {
  const int serial = picture_list_serial_;
  const auto still_wanted = [&] { return state.SlideshowActive && serial == picture_list_serial_; };
  for (int alpha = kFirstAlpha; alpha <= kLastAlpha; alpha += kAlphaStep) {
    if (!still_wanted()) return false;
    crossfade.Blend(Picture1->Canvas(), Picture4, alpha);
    Picture1->repaint();
    ProcessEvents();
    wait(kFadePauseMs);
  }
  return still_wanted();
}

}  // namespace korvane
