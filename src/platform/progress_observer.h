#pragma once

#include <string>

namespace korvane {

// The progress a step reports when it has gone all the way.
inline constexpr int kProgressFull = 7000;

// What a long core step reports while it runs. The window shows it in its controls and lets
// pending events run; the command line prints it or stays quiet.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;

  // Two-line status text, lines joined by "\r\n"; empty clears it.
  virtual void SetStatusText(const std::string& /*text*/) {}
  // How far the running step has come, as a length from 0 to kProgressFull. A step that
  // measures from a point it has not reached yet reports less than 0.
  virtual void ShowProgress(int /*length*/) {}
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
