#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/game_target.h"
#include "install/install_plan.h"
#include "platform/failure.h"

namespace korvane::install {

struct RecordedInstall {
  std::string name;  // the record's; empty when nothing was written
  std::size_t written = 0;
  std::vector<const PlanItem*> failed;  // items of the plan that could not be written
  std::optional<Failure> record_failure;
};

// Writes the planned files of `source` into `game` as one install recorded in `records`
// (under the absolute path `source_path`). The record comes first, naming every file and
// backup the install is about to make; then the files; then the record is marked done with the
// files written. Killed anywhere, the record names all the install may have left, and when it
// cannot be written nothing is. A source installed before extends its one record.
RecordedInstall InstallRecorded(GameTarget& game, SourcePlan& source, const std::string& records,
                                const std::string& source_path);

}  // namespace korvane::install
