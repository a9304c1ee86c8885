#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "install/game_target.h"
#include "install/install_record.h"

namespace korvane::install {

struct UninstallStep {
  enum class Outcome {
    kRemoved,   // the installed file is gone
    kRestored,  // ... and the file it replaced is back under its name
    kGone,      // it was no longer there
    kChanged,   // it differs from what was installed: left, its backup too
    kRefused,   // its place may not be touched (a link, a folder leading out)
  };
  Outcome outcome;
  std::string path;  // "Maps/DM-Foo.ut2", as in the game folder
  std::string why;   // for kChanged and kRefused, and a backup that could not be restored
};

// Removes the files of `record` from `game`, each only while it still holds the bytes that were
// installed, and puts back the files they replaced when those are unchanged too; the folders
// the install made go when they are empty. Files the record says are undone are passed over;
// `undone` is told each file taken back, so that a run killed part-way can be finished. A
// record of an unfinished install is taken back from wherever the install stopped.
std::vector<UninstallStep> Uninstall(GameTarget& game, const InstallRecord& record,
                                     const std::function<void(std::size_t)>& undone = {});

// Whether nothing of the install is left behind: every file removed or already gone, every
// backup restored.
bool UninstallIsWhole(const std::vector<UninstallStep>& steps);

}  // namespace korvane::install
