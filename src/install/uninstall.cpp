#include "install/uninstall.h"

#include <algorithm>
#include <set>
#include <string>

#include "install/folder_files.h"
#include "platform/case_insensitive_files.h"

namespace korvane::install {

namespace {

using Outcome = UninstallStep::Outcome;
using Kind = FileState::Kind;

// Puts the kept file back under the installed file's name, once that is free.
void Restore(int folder, const FolderNames& names, const RecordedFile& file, UninstallStep& step) {
  const FileState backup = LookAt(folder, file.backup, names);
  if (backup.kind != Kind::kFile || backup.hash != file.backup_hash) {
    step.why = "the file it replaced, " + file.backup + ", is missing or changed; not restored";
    return;
  }
  if (const Status moved = MoveToFreeName(folder, backup.name, file.name); moved) {
    step.outcome = Outcome::kRestored;
  } else {
    step.why = "not restored: " + moved.error().Text();
  }
}

// The old file holds its name: the install never replaced it (killed before), or it is back
// (an uninstall killed after restoring). A second name the install gave it goes.
UninstallStep OldFileInPlace(int folder, const FolderNames& names, const RecordedFile& file,
                             UninstallStep step) {
  const FileState backup = LookAt(folder, file.backup, names);
  if (backup.kind == Kind::kFile && backup.hash == file.backup_hash) {
    if (const Status removed = RemoveFile(folder, backup.name); !removed)
      return {Outcome::kRefused, step.path, removed.error().Text()};
  }
  step.outcome = Outcome::kRestored;
  return step;
}

UninstallStep Undo(GameTarget& game, const RecordedFile& file) {
  UninstallStep step{Outcome::kGone, file.folder + "/" + file.name, {}};
  const Subfolder& folder = game.Find(file.folder);
  if (folder.failure) return {Outcome::kRefused, step.path, folder.failure->Text()};
  if (!folder.usable()) return step;
  const int fd = folder.fd.get();
  const FolderNames& names = game.Names(file.folder);
  const FileState there = LookAt(fd, file.name, names);
  if (there.kind == Kind::kFile && there.hash == file.hash) {
    if (const Status removed = RemoveFile(fd, there.name); !removed)
      return {Outcome::kRefused, step.path, removed.error().Text()};
    step.outcome = Outcome::kRemoved;
  } else if (there.kind == Kind::kFile && !file.backup.empty() && there.hash == file.backup_hash) {
    return OldFileInPlace(fd, names, file, step);
  } else if (there.kind == Kind::kFile) {
    const std::string kept = file.backup.empty() ? "" : "; " + file.backup + " is kept";
    return {Outcome::kChanged, step.path, "changed since it was installed; left" + kept};
  } else if (there.kind != Kind::kAbsent) {
    return {Outcome::kRefused, step.path, "not the file installed (a link or no plain file); left"};
  }
  if (!file.backup.empty()) Restore(fd, names, file, step);
  return step;
}

bool Whole(const UninstallStep& step) {
  return step.why.empty() && step.outcome != Outcome::kChanged &&
         step.outcome != Outcome::kRefused;
}

}  // namespace

std::vector<UninstallStep> Uninstall(GameTarget& game, const InstallRecord& record,
                                     const std::function<void(std::size_t)>& undone) {
  std::vector<UninstallStep> steps;
  if (!record.done) {
    // An install killed while writing leaves its temporaries; they were never the game's.
    std::set<std::string> folders;
    for (const RecordedFile& file : record.files) folders.insert(file.folder);
    for (const std::string& name : folders) {
      const Subfolder& folder = game.Find(name);
      if (folder.usable()) RemoveLeftoverTemporaries(game.root() + folder.name + "/", "");
    }
  }
  // Last written first: a later install of the same source may have kept an earlier one's
  // file as its backup.
  for (std::size_t index = record.files.size(); index-- > 0;) {
    if (std::ranges::find(record.undone, index) != record.undone.end()) continue;
    steps.push_back(Undo(game, record.files[index]));
    if (Whole(steps.back()) && undone) undone(index);
  }
  // A folder the install made goes when nothing else came into it.
  for (const std::string& folder : record.folders) {
    if (game.RemoveIfEmpty(folder)) steps.push_back({Outcome::kRemoved, folder + "/", {}});
  }
  return steps;
}

bool UninstallIsWhole(const std::vector<UninstallStep>& steps) {
  return std::ranges::all_of(steps, Whole);
}

}  // namespace korvane::install
