#include "viewer/form1.h"

namespace korvane {
namespace {

constexpr int kFirstAlpha = 0;
constexpr int kAlphaStep = 20;
constexpr int kLastAlpha = 255;  // the last step drawn is 240
constexpr int kFadePauseMs = 20;

}  // namespace

void Form1::UseCrossfade() {
  slideshow_.SetFader([this](const QImage& next, const std::function<bool()>& still_wanted) {
    return FadeIn(next, still_wanted);
  });
}

// Each step blends the new picture once more over what is drawn; after the last one the old
// picture's share is below one percent. A handler that runs between steps and ends or replaces
// the view makes `still_wanted` false, and the fade stops without drawing again.
bool Form1::FadeIn(const QImage& next, const std::function<bool()>& still_wanted) {
  for (int alpha = kFirstAlpha; alpha <= kLastAlpha; alpha += kAlphaStep) {
    if (!still_wanted()) return false;
    crossfade_.Blend(Picture1->Canvas(), next, alpha);
    Picture1->repaint();
    ProcessEvents();
    wait_(kFadePauseMs);
  }
  return still_wanted();
}

}  // namespace korvane
