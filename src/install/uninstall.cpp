#include "install/uninstall.h"

#include <algorithm>

#include "install/folder_files.h"

namespace korvane::install {

namespace {

using Outcome = UninstallStep::Outcome;

// Puts the kept file back under the installed file's name, once that is free.
void Restore(int folder, const RecordedFile& file, UninstallStep& step) {
  const FileState backup = LookAt(folder, file.backup);
  if (backup.kind != FileState::Kind::kFile || backup.hash != file.backup_hash) {
    step.why = "the file it replaced, " + file.backup + ", is missing or changed; not restored";
    return;
  }
  if (const Status moved = MoveToFreeName(folder, backup.name, file.name); moved) {
    step.outcome = Outcome::kRestored;
  } else {
    step.why = "not restored: " + moved.error().Text();
  }
}

UninstallStep Undo(GameTarget& game, const RecordedFile& file) {
  UninstallStep step{Outcome::kGone, file.folder + "/" + file.name, {}};
  const Subfolder& folder = game.Find(file.folder);
  if (folder.failure) return {Outcome::kRefused, step.path, folder.failure->Text()};
  if (!folder.usable()) return step;
  const FileState there = LookAt(folder.fd.get(), file.name);
  if (there.kind == FileState::Kind::kFile && there.hash == file.hash) {
    if (const Status removed = RemoveFile(folder.fd.get(), there.name); !removed)
      return {Outcome::kRefused, step.path, removed.error().Text()};
    step.outcome = Outcome::kRemoved;
  } else if (there.kind == FileState::Kind::kFile) {
    const std::string kept = file.backup.empty() ? "" : "; " + file.backup + " is kept";
    return {Outcome::kChanged, step.path, "changed since it was installed; left" + kept};
  } else if (there.kind != FileState::Kind::kAbsent) {
    return {Outcome::kRefused, step.path, "not the file installed (a link or no plain file); left"};
  }
  if (!file.backup.empty()) Restore(folder.fd.get(), file, step);
  return step;
}

}  // namespace

std::vector<UninstallStep> Uninstall(GameTarget& game, const InstallRecord& record) {
  std::vector<UninstallStep> steps;
  for (const RecordedFile& file : record.files) steps.push_back(Undo(game, file));
  // A folder the install made goes when nothing else came into it.
  for (const std::string& folder : record.folders) {
    if (game.RemoveIfEmpty(folder)) steps.push_back({Outcome::kRemoved, folder + "/", {}});
  }
  return steps;
}

bool UninstallIsWhole(const std::vector<UninstallStep>& steps) {
  return std::ranges::all_of(steps, [](const UninstallStep& step) {
    return step.why.empty() && step.outcome != Outcome::kChanged &&
           step.outcome != Outcome::kRefused;
  });
}

}  // namespace korvane::install
