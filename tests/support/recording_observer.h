#pragma once

#include <string>
#include <vector>

#include "platform/progress_observer.h"

namespace korvane::fixtures {

// Keeps every call in order, as short texts: "status:<text>", "progress:<length>",
// "progress-ended", "scan-started", "events".
class RecordingObserver : public ProgressObserver {
 public:
  void SetStatusText(const std::string& text) override { calls.push_back("status:" + text); }
  void ShowProgress(int length) override {
    calls.push_back("progress:" + std::to_string(length));
    progress.push_back(length);
  }
  void ProgressEnded() override { calls.push_back("progress-ended"); }
  void ScanStarted() override { calls.push_back("scan-started"); }
  void ProcessEvents() override { calls.push_back("events"); }

  // The calls without the progress lengths, which are many and depend on the bytes.
  std::vector<std::string> CallsWithoutProgress() const {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
      if (call.rfind("progress:", 0) != 0) kept.push_back(call);
    }
    return kept;
  }

  // The texts the status line showed, in order.
  std::vector<std::string> StatusTexts() const {
    std::vector<std::string> texts;
    for (const std::string& call : calls) {
      if (call.rfind("status:", 0) == 0) texts.push_back(call.substr(7));
    }
    return texts;
  }

  std::vector<std::string> calls;
  std::vector<int> progress;
};

}  // namespace korvane::fixtures
