#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/map_file_name.h"

namespace korvane {

// One entry of the game-type filter menu and the prefix it puts before "-*.ut2".
struct GameFilterEntry {
  std::string_view caption;
  std::string_view prefix;
};

inline constexpr std::string_view kAllGames = "*";

inline constexpr std::array<GameFilterEntry, 7> kGameFilters = {{
    {"All ", kAllGames},
    {"Assault", "AS"},
    {"Bombing Run", "BR"},
    {"Capture the Flag", "CTF"},
    {"Deathmatch", "DM"},
    {"Double Domination", "DOM"},
    {"Onslaught", "ONS"},
}};

}  // namespace korvane
