#pragma once

#include <string>

#include "catalog/catalog_entry.h"
#include "package/package_summary.h"

namespace korvane::catalog {

// Where a map of the catalogue lies, as its entry names it.
struct EntryPlace {
  std::string id;
  std::string folder_json;  // the folder argument
  std::string path_json;    // below it; "<archive>//<member>" for a map in an archive
  std::string file;         // the whole path, likewise
  std::string file_name;    // the map's own file name, for its game label
};

// Writes the map's pictures into `out` (ending in "/") and makes its entry: every member a
// catalogue entry has, "size", "mtime", "hash" and "map_hash" left for the caller to set.
CatalogEntry WriteEntry(const EntryPlace& place, const package::PackageSummary& summary,
                        const std::string& out);

}  // namespace korvane::catalog
