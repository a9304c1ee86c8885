#pragma once

#include <optional>
#include <string>

namespace korvane::install {

// Whether `folder` is a game: its System folder holds the game's settings (UT2004.ini,
// UT2003.ini), Engine.u or one of its programs; or it is the player's own ~/.ut2004 (or
// ~/.ut2003) under `home`, whose System may be absent. Letter case is not minded.
bool IsGameFolder(const std::string& folder, const std::string& home);

// Why `folder` may not be taken for a game, naming the game it lies inside when it does;
// nothing when it is one.
std::optional<std::string> NotAGameFolder(const std::string& folder, const std::string& home);

}  // namespace korvane::install
