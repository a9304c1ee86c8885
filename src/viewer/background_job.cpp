#include "viewer/background_job.h"

#include <QMetaObject>

namespace korvane {

BackgroundJob::~BackgroundJob() {
  if (cancelled_) *cancelled_ = true;
  // The thread joins here: it stops at its next progress step.
}

void BackgroundJob::Start(Work work) {
  Cancel();
  if (thread_.joinable()) thread_.join();
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  cancelled_ = cancelled;
  const std::uint64_t generation = ++generation_;
  running_ = true;
  thread_ = std::jthread([this, cancelled, generation, work = std::move(work)] {
    // A step of a thousandth at most: a reader that reports every block must not flood the
    // window's queue.
    std::int64_t shown = -1;
    const Progress progress = [this, cancelled, generation, &shown](std::int64_t done,
                                                                    std::int64_t total) {
      if (*cancelled) return false;
      const std::int64_t step = total > 0 ? done * 1000 / total : 0;
      if (step != shown) {
        shown = step;
        QMetaObject::invokeMethod(
            this,
            [this, generation, done, total] {
              // A step of a job cancelled since must not bring its dialog back.
              if (generation == generation_ && running_) emit ProgressChanged(done, total);
            },
            Qt::QueuedConnection);
      }
      return true;
    };
    std::function<void()> result = work(progress);
    if (*cancelled) return;
    QMetaObject::invokeMethod(
        this, [this, generation, result = std::move(result)] { Finish(generation, result); },
        Qt::QueuedConnection);
  });
}

void BackgroundJob::Cancel() {
  if (cancelled_) *cancelled_ = true;
  if (running_) {
    running_ = false;
    emit Ended();
  }
}

void BackgroundJob::Finish(std::uint64_t generation, const std::function<void()>& result) {
  // A job cancelled after it had handed its result over, or replaced by a later one.
  if (generation != generation_ || !running_) return;
  running_ = false;
  emit Ended();
  if (result) result();
}

}  // namespace korvane
