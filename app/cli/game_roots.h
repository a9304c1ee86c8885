#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace korvane::cli {

// The --game folders, else every game the places panel shows: the Wine prefix's, the user's
// own ~/.ut2004 and the installs.
std::vector<std::string> GameRoots(const ParsedCommand& command);

}  // namespace korvane::cli
