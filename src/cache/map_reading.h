#pragma once

#include <string>
#include <vector>

#include "analysis/map_scan.h"
#include "cache/table_screenshots.h"
#include "platform/progress_observer.h"

namespace korvane {

// What a map shows and what the cache gets: from the package's own tables when they can be read
// and hold a level, else from the byte-pattern scan.
struct MapReading {
  // The package and the texts as shown (title, author, game label, music). From the tables,
  // the scan's kind and offsets stay empty: `screenshots` says where each picture lies.
  MapScan scan;
  bool from_tables = false;
  std::vector<MapScreenshot> screenshots;
  // Why the tables could not be read when the file ends before them (a download cut short);
  // the texts are then the scan's guess.
  std::string cut_short;
};

enum class MapReader {
  kTablesFirst,  // what the window shows
  kScanOnly,     // the byte-pattern scan's own answer, for comparing
};

// Loads the package at `path` and reads it. `map_file_name` feeds the game label's fallback.
// A package that cannot be loaded has scan.load_failure set and nothing else.
MapReading ReadMap(const std::string& path, const std::string& map_file_name,
                   ProgressObserver& observer, MapReader reader = MapReader::kTablesFirst);
// The same over bytes already in memory.
MapReading ReadMap(PackageBuffer buffer, const std::string& map_file_name,
                   ProgressObserver& observer, MapReader reader = MapReader::kTablesFirst);

}  // namespace korvane
