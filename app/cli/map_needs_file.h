#pragma once

#include <string>

#include "collection/map_needs.h"

namespace korvane::cli {

// What the map package at `path` needs, from its own tables.
collection::MapNeedsRead ReadMapNeedsFile(const std::string& path);

}  // namespace korvane::cli
