#include "viewer/needs_check.h"

#include <QMetaObject>

namespace korvane {

NeedsCheck::~NeedsCheck() {
  Stop();
  for (Run& run : runs_) run.thread.join();
}

void NeedsCheck::SetGames(const std::vector<std::string>& game_roots) {
  Stop();
  checker_ = std::make_shared<needs::StatusChecker>(game_roots);
}

std::optional<needs::LoadStatus> NeedsCheck::Known(const std::string& path) const {
  if (!checker_) return std::nullopt;
  return checker_->Known(path);
}

void NeedsCheck::CheckFolder(const std::string& folder, std::vector<std::string> maps, Show show) {
  Start(
      [checker = checker_, folder, maps = std::move(maps)](const needs::StatusFound& found,
                                                           const needs::CheckCancelled& cancelled) {
        checker->CheckFolder(folder, maps, found, cancelled);
      },
      std::move(show));
}

void NeedsCheck::CheckArchive(const std::string& archive, const std::string& inner, Show show) {
  Start(
      [checker = checker_, archive, inner](const needs::StatusFound& found,
                                           const needs::CheckCancelled& cancelled) {
        checker->CheckArchive(
            archive,
            [&](const std::string& member, const needs::LoadStatus& status) {
              // Only the maps right in the folder listed have rows.
              if (!member.starts_with(inner)) return;
              const std::string name = member.substr(inner.size());
              if (name.find('/') == std::string::npos) found(name, status);
            },
            cancelled);
      },
      std::move(show));
}

void NeedsCheck::Stop() {
  if (!runs_.empty()) *runs_.back().cancelled = true;
}

void NeedsCheck::Start(Work work, Show show) {
  Stop();
  JoinEnded();
  if (!checker_) return;
  Run run{
      {}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
  run.thread = std::thread([work = std::move(work), show = std::move(show), receiver = receiver_,
                            cancelled = run.cancelled, ended = run.ended] {
    work(
        [&](const std::string& name, const needs::LoadStatus& status) {
          QMetaObject::invokeMethod(
              receiver,
              [show, cancelled, name, status] {
                if (!*cancelled) show(name, status);
              },
              Qt::QueuedConnection);
        },
        [&] { return cancelled->load(); });
    *ended = true;
  });
  runs_.push_back(std::move(run));
}

void NeedsCheck::JoinEnded() {
  std::erase_if(runs_, [](Run& run) {
    if (!*run.ended) return false;
    run.thread.join();
    return true;
  });
}

}  // namespace korvane
