#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The file name pattern of the map packages of a game-type prefix: "DM" -> "DM-*.ut2", and
// "*" -> "*-*.ut2" for every game. A package whose name has no hyphen (Entry.ut2, NoIntro.ut2,
// Auto0.ut2) is the game's own, never a playable map, so the window does not list it.
inline std::string MapFilePattern(std::string_view prefix) {
  return std::string(prefix) + "-*.ut2";
}

// Whether a file name (no folder) is a playable map's by the window's rule, letter case aside.
bool IsMapFileName(std::string_view name);

}  // namespace korvane
