#pragma once

#include <string>

namespace korvane {

// The caption of the game label: from the game text of the class name when there is one,
// otherwise from the first two letters of the package's file name (empty when they say nothing).
std::string GameLabel(const std::string& game, const std::string& map_file_name);

}  // namespace korvane
