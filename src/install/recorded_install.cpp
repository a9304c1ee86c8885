#include "install/recorded_install.h"

#include <algorithm>
#include <cstdio>

#include "install/install_run.h"
#include "install/record_store.h"

namespace korvane::install {

namespace {

bool Writes(const PlanItem& item) {
  return item.action == Action::kInstall || item.action == Action::kReplace;
}

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  if (std::ranges::find(folders, folder) == folders.end()) folders.push_back(folder);
}

// The record of the install about to be made: every file and backup, every folder to make.
InstallRecord Intent(GameTarget& game, const SourcePlan& source, InstallRecord record) {
  record.done = false;
  for (const PlanItem& item : source.items) {
    if (!Writes(item)) continue;
    const bool replacing = item.action == Action::kReplace;
    record.files.push_back({item.place.folder, item.place.name, item.hash,
                            replacing ? item.backup : std::string(),
                            replacing ? item.backup_hash : 0});
    const Subfolder& folder = game.Find(item.place.folder);
    if (!folder.usable() && !folder.failure) AddFolder(record.folders, item.place.folder);
  }
  return record;
}

}  // namespace

RecordedInstall InstallRecorded(GameTarget& game, SourcePlan& source, const std::string& records,
                                const std::string& source_path) {
  RecordedInstall result;
  if (std::ranges::none_of(source.items, Writes)) return result;
  const std::optional<StoredRecord> earlier = FindRecordOf(records, source_path, game.root());
  InstallRecord before =
      earlier ? *earlier->record : InstallRecord{source_path, 0, game.root(), {}, {}};
  before.hash = source.hash;
  std::string name;
  if (earlier) {
    name = earlier->name;
    if (Status saved = RewriteRecord(earlier->path, Intent(game, source, before)); !saved) {
      result.record_failure = saved.error();
      return result;
    }
  } else {
    Result<std::string> saved = SaveRecord(records, Intent(game, source, before));
    if (!saved) {
      result.record_failure = saved.error();
      return result;
    }
    name = *saved;
  }
  const CarriedOut carried = CarryOut(game, source);
  result.failed = carried.failed;
  result.written = carried.written.size();
  InstallRecord done = std::move(before);
  done.files.insert(done.files.end(), carried.written.begin(), carried.written.end());
  for (const std::string& folder : game.TakeMadeFolders()) AddFolder(done.folders, folder);
  const std::string path = RecordPath(records, name);
  if (done.files.empty()) {
    for (const std::string& folder : done.folders) game.RemoveIfEmpty(folder);
    std::remove(path.c_str());
    return result;
  }
  // Unmarked, the record still names every file written: uninstall takes them back.
  if (Status marked = RewriteRecord(path, done); !marked) result.record_failure = marked.error();
  result.name = name;
  return result;
}

}  // namespace korvane::install
