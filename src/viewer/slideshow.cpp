#include "viewer/slideshow.h"

namespace korvane {

Slideshow::Slideshow(QObject* parent) : QObject(parent) {
  timer_.setObjectName(QStringLiteral("TimerSlideShow"));
  // The slideshow's period is seen: a coarse timer would let it wander by a tenth of a second.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, &Slideshow::Step);
}

void Slideshow::Load(std::vector<ListImage> pictures) {
  pictures_ = std::move(pictures);
  ++serial_;
  current_ = pictures_.empty() ? 0 : 1;
  faded_in_ = pictures_.empty() ? QImage() : pictures_.front().picture;
}

void Slideshow::Clear() {
  pictures_.clear();
  ++serial_;
}

void Slideshow::Reset() {
  Clear();
  End();
  current_ = 0;
  faded_in_ = QImage();
}

void Slideshow::Start() {
  active_ = true;
  timer_.start();
}

void Slideshow::End() {
  active_ = false;
  timer_.stop();
}

void Slideshow::StartFromFirst() {
  current_ = 0;
  Start();
}

const ListImage* Slideshow::Shown() const {
  return current_ >= 1 && current_ <= Count() ? &pictures_[current_ - 1] : nullptr;
}

void Slideshow::Step() {
  const int count = Count();
  if (count == 0) {
    timer_.stop();
    return;
  }
  current_ = current_ >= count ? 1 : current_ + 1;
  if (fader_) {
    timer_.stop();  // no step starts while this one fades
    faded_in_ = pictures_[current_ - 1].picture;
    const int serial = serial_;
    const auto still_wanted = [this, serial] { return active_ && serial == serial_; };
    if (!fader_(faded_in_, still_wanted)) return;
    if (count > 1) timer_.start();
  } else {
    emit PictureDue(pictures_[current_ - 1].picture);
  }
  emit CounterChanged(current_, count);
}

}  // namespace korvane
