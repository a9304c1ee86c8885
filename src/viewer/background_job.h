#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace korvane {

// A long read (an archive's listing) on a thread of its own, so that the window keeps answering:
// its progress reaches the window as ProgressChanged, Cancel stops it at its next step, and what
// it found is handed back on the window's thread unless it was cancelled or another job started
// since. One job at a time: starting one cancels the one before.
class BackgroundJob : public QObject {
  Q_OBJECT

 public:
  // Told the bytes done of a total as the work goes; false asks the work to stop.
  using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;
  // Runs on the job's thread; what it gives back runs on the window's thread.
  using Work = std::function<std::function<void()>(const Progress& progress)>;

  explicit BackgroundJob(QObject* parent = nullptr) : QObject(parent) {}
  ~BackgroundJob() override;

  void Start(Work work);
  void Cancel();
  bool Running() const { return running_; }

 signals:
  void ProgressChanged(qint64 done, qint64 total);
  // The job ended: finished, failed or cancelled.
  void Ended();

 private:
  void Finish(std::uint64_t generation, const std::function<void()>& result);

  std::shared_ptr<std::atomic<bool>> cancelled_;
  std::jthread thread_;
  std::uint64_t generation_ = 0;
  bool running_ = false;
};

}  // namespace korvane
