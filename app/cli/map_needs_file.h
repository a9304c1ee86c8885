#pragma once

#include <string>

#include "collection/map_needs.h"

namespace korvane::cli {

struct MapNeedsRead {
  bool read = false;
  collection::MapNeeds needs;
  std::string error;  // when not read
};

// What the map package at `path` needs, from its own tables.
MapNeedsRead ReadMapNeedsFile(const std::string& path);

}  // namespace korvane::cli
