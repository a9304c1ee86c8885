#pragma once

#include <string>
#include <vector>

#include "browser/places.h"
#include "cli/cli_options.h"

namespace korvane::cli {

// The game an install goes into, and the games it loads packages from besides.
struct TargetGame {
  std::string root;                     // empty when there is no one game to take (see error)
  std::vector<std::string> companions;  // the installs a player's own game folder builds on
  std::string error;
};

// --game DIR; else the only game the places panel knows. A player's own ~/.ut2004 (or
// ~/.ut2003) stands for the native installs of that game too: the game reads the player's
// files from there, and the install folder is usually not the player's to write.
TargetGame ChooseTargetGame(const ParsedCommand& command);

// The choice among the game folders the panel shows (each ending with "/"), the native ones
// found under `native`.
TargetGame ChooseAmongGames(const std::vector<std::string>& games, const NativeGameRoots& native);

}  // namespace korvane::cli
