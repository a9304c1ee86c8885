#pragma once

#include <string>

namespace korvane {

// True when `path` names an existing file that can be opened for reading. Never creates
// anything; a folder, an empty path or a path with wildcard characters answers false.
bool FileExists(const std::string& path);

}  // namespace korvane
