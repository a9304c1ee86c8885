#pragma once

#include <string>

namespace korvane {

// What a long core step may show while it runs. The window shows the texts in its status
// label and lets pending events run; the command line prints them or stays quiet.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;

  // Two-line status text, lines joined by "\r\n"; empty hides nothing, it just clears.
  virtual void SetStatusText(const std::string& /*text*/) {}
  // The scan's progress line: drawn from 0 to x twips and made visible.
  virtual void ShowProgressLine(int /*x_twips*/) {}
  virtual void HideProgressLine() {}
  // The picture area is hidden while a package is scanned.
  virtual void HidePicture() {}
  // Lets the window repaint and handle pending input.
  virtual void ProcessEvents() {}
};

// An observer that ignores everything, for callers that show nothing.
inline ProgressObserver& SilentObserver() {
  static ProgressObserver silent;
  return silent;
}

}  // namespace korvane
