#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "catalog/catalog_build.h"
#include "cli/cli_commands.h"
#include "cli/game_roots.h"
#include "cli/json_text.h"
#include "cli/problem_line.h"

namespace korvane::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Names skipped folders on stderr, and on a terminal keeps one progress line there:
// a bar, done/total, maps per second and the time left.
class TerminalProgress : public catalog::CatalogObserver {
 public:
  TerminalProgress() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~TerminalProgress() override { Clear(); }

  void Problem(const std::string& text) override {
    Clear();
    std::fprintf(stderr, "korvane-cli: %s\n", TerminalPath(text).c_str());
  }

  void Progress(std::size_t done, std::size_t total) override {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (done == 0) start_ = now;
    if (done != total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    constexpr int kWidth = 30;
    const int filled = total == 0 ? kWidth : static_cast<int>(kWidth * done / total);
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string left = "--";
    if (rate > 0) {
      const long remaining = static_cast<long>(static_cast<double>(total - done) / rate + 0.5);
      left = std::to_string(remaining / 60) + ":" + (remaining % 60 < 10 ? "0" : "") +
             std::to_string(remaining % 60);
    }
    std::fprintf(stderr, "\r\033[K[%s%s] %zu/%zu  %.1f maps/s  %s left",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total,
                 rate, left.c_str());
    std::fflush(stderr);
    line_ = true;
  }

 private:
  void Clear() {
    if (!line_) return;
    std::fputs("\r\033[K", stderr);
    line_ = false;
  }

  bool shown_;
  bool line_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
};

}  // namespace

int RunCatalog(const ParsedCommand& command, const CommandContext& context) {
  catalog::CatalogOptions options;
  options.folders = command.operands;
  options.out = command.Value("--out", options.out);
  options.force = command.Has("--force");
  options.games = GameRoots(command);
  if (command.Has("--jobs")) {
    const std::string jobs = command.Value("--jobs", "");
    std::size_t end = 0;
    int value = 0;
    try {
      value = std::stoi(jobs, &end);
    } catch (const std::exception&) {
      end = 0;
    }
    if (end != jobs.size() || value < 1) {
      return CommandUsageError("catalog",
                               "--jobs needs a number of at least 1, not '" + jobs + "'");
    }
    options.jobs = value;
  }
  if (options.out.empty()) return CommandUsageError("catalog", "empty --out folder");

  catalog::CatalogReport report;
  {
    TerminalProgress progress;
    report = catalog::BuildCatalog(options, progress);
  }
  if (report.fatal) {
    std::fprintf(stderr, "korvane-cli: %s\n", TerminalPath(report.fatal->Text()).c_str());
    return kExitFailed;
  }
  for (const catalog::FailedPackage& failed : report.failed) {
    for (const std::string& error : failed.errors) {
      ReportProblem(failed.path, error);
    }
  }
  context.out.Write(std::to_string(report.maps) + " maps in " + TerminalPath(options.out) + ": " +
                    std::to_string(report.read) + " read, " + std::to_string(report.reused) +
                    " unchanged, " + std::to_string(report.removed) + " removed, " +
                    std::to_string(report.failed.size()) + " failed, " +
                    std::to_string(report.incomplete) + " incomplete\n");
  return report.failed.empty() ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
