#pragma once

#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/install_target.h"

namespace korvane::cli {

// Checks each installed map as deps does, against the target game and the games it builds on,
// and prints its report. False when some map is not complete or cannot be read.
bool CheckInstalledMaps(const TargetGame& target, const std::vector<std::string>& maps,
                        Output& out);

}  // namespace korvane::cli
