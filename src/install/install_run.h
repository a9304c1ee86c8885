#pragma once

#include <vector>

#include "install/game_target.h"
#include "install/install_plan.h"
#include "install/install_record.h"

namespace korvane::install {

struct CarriedOut {
  std::vector<RecordedFile> written;    // for the source's record
  std::vector<const PlanItem*> failed;  // items of the plan that could not be written
};

// Writes the plan's new and replacing files into `game`, each whole or not at all. An item
// that cannot be written becomes kRefused with the reason.
CarriedOut CarryOut(GameTarget& game, SourcePlan& source);

}  // namespace korvane::install
