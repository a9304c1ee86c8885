#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/progress_observer.h"
#include "support/status_lines.h"

namespace korvane::fixtures {

// Keeps every call in order, as short texts: "status:<first>\n<second>" ("status:" when
// cleared), "progress:<done>/<total>", "progress-ended", "scan-started", "events".
class RecordingObserver : public ProgressObserver {
 public:
  void SetStatus(std::string_view first, std::string_view second) override {
    calls.push_back("status:" + StatusLines(first, second));
  }
  void ShowProgress(std::int64_t done, std::int64_t total) override {
    calls.push_back("progress:" + std::to_string(done) + "/" + std::to_string(total));
    progress.push_back({done, total});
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
  struct Progress {
    std::int64_t done;
    std::int64_t total;
    bool operator==(const Progress&) const = default;
  };
  std::vector<Progress> progress;
};

}  // namespace korvane::fixtures
