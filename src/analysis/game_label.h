#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The caption of the game label: from the game text of the class name when there is one,
// otherwise from the first two letters of the package's file name (empty when they say nothing).
std::string GameLabel(const std::string& game, const std::string& map_file_name);

// The caption of the game label for a game class as a package's tables name it
// ("XGame.xCTFGame", "xgame.xctfgame" and "CTFGame" all give "CTFGame"): the scan's class rules
// first, else the class name after its last dot; an empty class text gives the file name's label.
std::string GameLabelOfClass(std::string_view class_text, const std::string& map_file_name);

}  // namespace korvane
