#pragma once

#include <string>
#include <vector>

#include "platform/progress_observer.h"

namespace korvane::fixtures {

// Keeps every call in order, as short texts: "status:<text>", "progress:<x>", "hide-line",
// "hide-picture", "events".
class RecordingObserver : public ProgressObserver {
 public:
  void SetStatusText(const std::string& text) override { calls.push_back("status:" + text); }
  void ShowProgressLine(int x_twips) override {
    calls.push_back("progress:" + std::to_string(x_twips));
    progress.push_back(x_twips);
  }
  void HideProgressLine() override { calls.push_back("hide-line"); }
  void HidePicture() override { calls.push_back("hide-picture"); }
  void ProcessEvents() override { calls.push_back("events"); }

  // The calls without the progress ones, which are many and depend on the bytes.
  std::vector<std::string> CallsWithoutProgress() const {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
      if (call.rfind("progress:", 0) != 0) kept.push_back(call);
    }
    return kept;
  }

  std::vector<std::string> calls;
  std::vector<int> progress;
};

}  // namespace korvane::fixtures
