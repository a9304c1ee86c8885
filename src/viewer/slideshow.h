#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

// One entry of the picture list of the open map.
struct ListImage {
  QString key;      // "DDS1", "DDS2", ... by position
  QImage picture;   // the screenshot, four bytes a pixel
  std::string tag;  // full path of its DDS file in the cache folder
};

// The open map's pictures and the slideshow through them: which one is shown, the step every
// two seconds and the picture being faded in. The window draws what it is told.
class Slideshow : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStepMs = 2000;

  // Draws `next` step by step; answers false when `still_wanted` turned false meanwhile (the
  // view was emptied or replaced), and then nothing more is shown.
  using Fader = std::function<bool(const QImage& next, const std::function<bool()>& still_wanted)>;

  explicit Slideshow(QObject* parent = nullptr);

  // Without a fader a step shows the next picture at once.
  void SetFader(Fader fader) { fader_ = std::move(fader); }

  // Replaces the pictures; the first one is then the one shown. A fade under way ends.
  void Load(std::vector<ListImage> pictures);
  // Empties the picture list; a fade under way ends.
  void Clear();
  // Empties the list and stops: nothing is shown and nothing will be.
  void Reset();

  // Steps from now on, every two seconds.
  void Start();
  // No step comes until the next Start; a fade under way goes on.
  void Pause() { timer_.stop(); }
  // No step comes and a fade under way ends.
  void End();
  // The next step shows the first picture again.
  void StartFromFirst();

  // The timer's step: the next picture, after the last the first again.
  void Step();

  const std::vector<ListImage>& Pictures() const { return pictures_; }
  int Count() const { return static_cast<int>(pictures_.size()); }
  // 1-based position of the picture shown; 0 when none is.
  int Current() const { return current_; }
  const ListImage* Shown() const;
  // The picture the last step faded in, or the first one of a new list.
  const QImage& FadedIn() const { return faded_in_; }
  bool IsActive() const { return active_; }
  bool IsRunning() const { return timer_.isActive(); }
  // The window's "TimerSlideShow".
  QTimer& Timer() { return timer_; }

 signals:
  // A step without a fader: the picture to show now.
  void PictureDue(const QImage& picture);
  // After each step: "current of count".
  void CounterChanged(int current, int count);

 private:
  QTimer timer_;
  Fader fader_;
  std::vector<ListImage> pictures_;
  QImage faded_in_;
  int current_ = 0;
  bool active_ = false;
  // Counts the picture lists made, so a fade notices that the view was replaced meanwhile.
  int serial_ = 0;
};

}  // namespace korvane
