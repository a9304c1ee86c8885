#pragma once

#include <string>

#include "platform/progress_observer.h"

namespace korvane {

// What the export of a map shows beyond the scan's progress. The window repaints its picture
// area from the canvas it lent to the export and keeps its value labels; the command line
// leaves these alone.
class ExportObserver : public ProgressObserver {
 public:
  // A square screenshot is about to be widened on the canvas: the picture shown is out of date.
  virtual void WideningStarted() {}
  // The canvas the export draws on changed; show it.
  virtual void RepaintCanvas() {}
  // Blank the value labels (title, author, game, music) and the picture counter.
  virtual void ClearInfoLabels() {}
  // The scanned texts, for the value labels, as the info file will hold them.
  virtual void ShowMapInfo(const std::string& /*title*/, const std::string& /*author*/,
                           const std::string& /*game*/, const std::string& /*music*/) {}
  // The export has begun its long part; the window ignores input until its caller re-enables it.
  virtual void DisableWindow() {}
};

}  // namespace korvane
