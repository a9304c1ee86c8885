#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/byte_source.h"
#include "package/package_tables.h"

namespace korvane::package {

// The level's fields as read from one object; a missing tag leaves the field empty or 0.
struct LevelFields {
  std::string title;
  std::string author;
  std::string description;
  int players_min = 0;
  int players_max = 0;
  std::int32_t screenshot = 0;  // object reference
  std::string game_type;
  std::string music;
};

// Reads the wanted fields of export `reference` (LevelSummary or LevelInfo; a state frame is
// skipped when the flags say there is one). Damage is added to `errors` with `reference`'s
// name; the fields read before it stay.
LevelFields ReadLevelFields(ByteSource& source, const PackageTables& tables, std::int32_t reference,
                            std::vector<std::string>& errors);

}  // namespace korvane::package
