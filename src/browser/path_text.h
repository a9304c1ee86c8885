#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The part of `text` after its last "/", wherever it stands (a leading one is the root):
// "/games/Maps" -> "Maps", "/Maps" -> "Maps", "/games/ut2004/" and "C:" -> "".
std::string LastPathComponent(std::string_view text);

}  // namespace korvane
