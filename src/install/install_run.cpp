#include "install/install_run.h"

#include <set>
#include <string>

#include "install/folder_files.h"
#include "platform/case_insensitive_files.h"

namespace korvane::install {

namespace {

bool Write(GameTarget& game, PlanItem& item, std::set<std::string>& cleaned) {
  const Subfolder& folder = game.Make(item.place.folder);
  std::optional<Failure> failure = folder.failure;
  if (folder.usable()) {
    // A run killed part-way leaves its temporaries behind; they are never game files. Once a
    // folder: reading it for each file would cost the square of the files.
    if (cleaned.insert(item.place.folder).second) {
      RemoveLeftoverTemporaries(game.root() + folder.name + "/", "");
    }
    const int fd = folder.fd.get();
    const Result<std::string> temporary = item.staged.PutBeside(fd, item.place.name);
    const Status written = !temporary ? Status(temporary.error())
                           : item.action == Action::kReplace
                               ? PlaceKeepingOld(fd, *temporary, item.place.name, item.backup)
                               : PlaceNewFile(fd, *temporary, item.place.name);
    if (written) return true;
    failure = written.error();
  }
  item.action = Action::kRefused;
  item.why = failure ? failure->Text() : std::string();
  return false;
}

}  // namespace

CarriedOut CarryOut(GameTarget& game, SourcePlan& source) {
  CarriedOut result;
  std::set<std::string> cleaned;
  for (PlanItem& item : source.items) {
    if (item.action != Action::kInstall && item.action != Action::kReplace) continue;
    const bool replacing = item.action == Action::kReplace;
    if (Write(game, item, cleaned)) {
      result.written.push_back({item.place.folder, item.place.name, item.hash,
                                replacing ? item.backup : std::string(),
                                replacing ? item.backup_hash : 0});
    } else {
      result.failed.push_back(&item);
    }
    item.staged = {};
  }
  return result;
}

}  // namespace korvane::install
