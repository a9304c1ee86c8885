#pragma once

#include <vector>

#include "install/game_target.h"
#include "install/record_store.h"
#include "install/uninstall.h"

namespace korvane::install {

// Uninstalls what the readable record `stored` names, adding each file taken back to the
// record as it goes (a run killed part-way is finished by the next), and drops the record
// once nothing of the install is left.
std::vector<UninstallStep> TakeBack(GameTarget& game, const StoredRecord& stored);

}  // namespace korvane::install
