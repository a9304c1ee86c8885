#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_entry.h"
#include "catalog/catalog_needs.h"
#include "catalog/package_ids.h"
#include "catalog/package_walk.h"

namespace korvane::catalog {

// A file under the catalogued folders that may be an archive, and the maps it gives: each an
// entry whose path is "<archive>//<member>", whose size, time and hash are the archive's.
struct ArchiveJob {
  const FoundPackage* file = nullptr;
  std::string folder_json;
  std::vector<const CatalogEntry*> previous;  // the last run's entries of maps in it
  bool previous_problems = false;             // the last run passed over members of it
  std::vector<CatalogEntry> entries;          // one per map, in the archive's order
  std::size_t read = 0;                       // maps read this run (the others were kept)
  std::size_t checked = 0;                    // maps whose dependencies were checked again
  std::vector<std::string> problems;          // "member: why" for each member passed over
};

// What archive jobs share; used from several threads.
struct ArchiveContext {
  std::string out;  // ending in "/"
  bool force = false;
  CatalogNeeds* needs = nullptr;
  PackageIdMaker* ids = nullptr;
  std::mutex* ids_lock = nullptr;
  std::function<bool(const CatalogEntry&)> pictures_present;
};

// Catalogues the maps of the archive: the last run's entries as they are when the archive's
// size and time (or else contents) are unchanged and that run passed nothing over in it, every
// map read from memory otherwise. An archive that cannot be read keeps the last run's entries
// (and pictures) with the cause among its problems, so a file unreadable for a while loses
// nothing and fails each run until it can be read. Leaves `entries` empty when the file is no
// archive.
void CatalogueArchive(ArchiveJob& job, const ArchiveContext& context);

// An entry's path ("<archive>//<member>") cut in two; nothing for a plain map.
struct ArchivedMap {
  std::string archive;
  std::string member;
};
std::optional<ArchivedMap> SplitArchivePath(const std::string& path_json);

// Whether an archive's member (a path below it) is a map by the window's rule; the archive's
// other packages provide for its maps.
bool IsArchivedMapName(const std::string& member);

}  // namespace korvane::catalog
