#pragma once

#include <cstdint>
#include <string>

#include "analysis/byte_search.h"
#include "platform/progress_observer.h"

namespace korvane {

// What the information part of the scan found. Each text is empty unless its step succeeded.
struct MapInfo {
  std::string title;
  std::string author;
  std::string game;  // the game text of the class name, before the label table
  std::string music;
  std::int32_t search_start = 1;  // where the screenshot passes start (0: nowhere)
};

// The window after the title start that every search after the title stays inside.
inline constexpr std::size_t kInfoWindowSize = 4096;

// Finds title, author, game class and music; sets the scan's status texts on the way.
MapInfo ScanMapInfo(ByteView bytes, ProgressObserver& observer);

// Game class name search in `window` (1-based positions) from `from`: on success `position` is
// where the class name begins and `game` is the game text it gives.
struct GameClass {
  std::int32_t position = 0;  // 0: no class name; -1: a name whose text cannot be taken
  std::string game;
};
GameClass FindGameClass(ByteView window, std::int32_t from);

// The music name near the class name at `class_position` of `window`; empty when there is none.
std::string FindMusic(ByteView window, std::int32_t class_position);

}  // namespace korvane
