#include "install/take_back.h"

#include <cstdio>

namespace korvane::install {

std::vector<UninstallStep> TakeBack(GameTarget& game, const StoredRecord& stored) {
  const std::vector<UninstallStep> steps = Uninstall(game, *stored.record, [&](std::size_t index) {
    // Unnoted, the file is still found taken back by the next run; only slower to tell.
    static_cast<void>(NoteUndone(stored.path, index));
  });
  if (UninstallIsWhole(steps)) std::remove(stored.path.c_str());
  return steps;
}

}  // namespace korvane::install
