#pragma once

#include <vector>

#include "install/game_target.h"
#include "install/install_plan.h"
#include "install/install_record.h"

namespace korvane::install {

// Writes the plan's new and replacing files into `game`, each whole or not at all, and
// returns what was written, for the source's record. An item that cannot be written becomes
// kRefused with the reason.
std::vector<RecordedFile> CarryOut(GameTarget& game, SourcePlan& source);

}  // namespace korvane::install
