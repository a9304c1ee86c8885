#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// What a long core step reports while it runs. The window shows it in its controls and lets
// pending events run; the command line prints it or stays quiet.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;

  // The status, always two lines; both empty clears it.
  virtual void SetStatus(std::string_view /*first*/, std::string_view /*second*/) {}
  void ClearStatus() { SetStatus({}, {}); }
  // How far the running step has come: `done` of `total`. A step that measures from a point it
  // has not reached yet reports `done` below 0.
  virtual void ShowProgress(std::int64_t /*done*/, std::int64_t /*total*/) {}
  // The running step is over, whether it reported progress or not: no progress to show.
  virtual void ProgressEnded() {}
  // A package scan has begun: nothing shown of the map before it holds any more, and no step
  // is in progress.
  virtual void ScanStarted() {}
  // Lets the window repaint and handle pending input.
  virtual void ProcessEvents() {}
};

// An observer that ignores everything, for callers that show nothing.
inline ProgressObserver& SilentObserver() {
  static ProgressObserver silent;
  return silent;
}

}  // namespace korvane
