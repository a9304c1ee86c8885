#pragma once

#include <string>
#include <vector>

#include "cli/map_origin.h"
#include "collection/resolver.h"

namespace korvane::cli {

// One map's dependencies as text: a line for the map, then a line for each package that is
// not met and for music that is missing.
std::string DepsPlainText(const MapOrigin& origin, const collection::ResolvedMap& map);

// The same as one JSON object on one line.
std::string DepsJsonLine(const MapOrigin& origin, const collection::ResolvedMap& map,
                         const std::vector<std::string>& errors);

}  // namespace korvane::cli
