#include "install/install_run.h"

#include "install/folder_files.h"
#include "platform/case_insensitive_files.h"

namespace korvane::install {

namespace {

bool Write(GameTarget& game, PlanItem& item) {
  const Subfolder& folder = game.Make(item.place.folder);
  std::string error = folder.error;
  if (folder.usable()) {
    // A run killed part-way leaves its temporary behind; it is never a game file.
    RemoveLeftoverTemporaries(game.root() + folder.name + "/", item.place.name);
    const bool written =
        item.action == Action::kReplace
            ? ReplaceKeepingOld(folder.fd.get(), item.place.name, item.backup, item.bytes, error)
            : WriteNewFile(folder.fd.get(), item.place.name, item.bytes, error);
    if (written) return true;
  }
  item.action = Action::kRefused;
  item.why = error;
  return false;
}

}  // namespace

CarriedOut CarryOut(GameTarget& game, SourcePlan& source) {
  CarriedOut result;
  for (PlanItem& item : source.items) {
    if (item.action != Action::kInstall && item.action != Action::kReplace) continue;
    const bool replacing = item.action == Action::kReplace;
    if (Write(game, item)) {
      result.written.push_back({item.place.folder, item.place.name, item.hash,
                                replacing ? item.backup : std::string(),
                                replacing ? item.backup_hash : 0});
    } else {
      result.failed.push_back(&item);
    }
    item.bytes = {};
  }
  return result;
}

}  // namespace korvane::install
