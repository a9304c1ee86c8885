#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "needs/status_check.h"

namespace korvane {

// Checks whether the maps of one listing will load, on a thread of its own, so that listing,
// scrolling and opening never wait for it. Each status reaches the window's thread through
// `show`. A new check makes the one before stop at its next batch without waiting for it; a
// check's threads are joined as they end and when this is destroyed.
class NeedsCheck {
 public:
  using Show = std::function<void(const std::string& map_name, const needs::LoadStatus& status)>;

  // `receiver` is the window: what is found is shown on its thread.
  explicit NeedsCheck(QObject* receiver) : receiver_(receiver) {}
  ~NeedsCheck();
  NeedsCheck(const NeedsCheck&) = delete;
  NeedsCheck& operator=(const NeedsCheck&) = delete;

  // The games whose packages count; no check runs before they are set.
  void SetGames(const std::vector<std::string>& game_roots);
  bool HasGames() const { return checker_ != nullptr; }

  // What an earlier check found for the map at `path` ("ARCHIVE//member" for an archive's),
  // while its file is as it was.
  std::optional<needs::LoadStatus> Known(const std::string& path) const;

  // The maps named (file names in `folder`).
  void CheckFolder(const std::string& folder, std::vector<std::string> maps, Show show);
  // The maps of an archive below the folder `inner` ("" or ending with "/"), named there
  // without it.
  void CheckArchive(const std::string& archive, const std::string& inner, Show show);
  // The check under way stops at its next batch; nothing more of it is shown.
  void Stop();

 private:
  struct Run {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  using Work =
      std::function<void(const needs::StatusFound& found, const needs::CheckCancelled& cancelled)>;
  void Start(Work work, Show show);
  void JoinEnded();

  QObject* receiver_;
  std::shared_ptr<needs::StatusChecker> checker_;
  std::vector<Run> runs_;
};

}  // namespace korvane
