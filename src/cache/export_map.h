#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cache/map_reading.h"
#include "cache/map_source.h"
#include "convert/convert_context.h"
#include "convert/image.h"
#include "platform/failure.h"

namespace korvane {

// What one export left behind.
struct ExportResult {
  // Names of the map's files in the cache after the export, as they lie in the folder:
  // the screenshots in order, the source record, the info file last. Kept on failure too: they are
  // there.
  std::vector<std::string> files;
  // Why the export failed, when it did: the first cache file that could not be written (the
  // folder is gone or read-only), or the package that could not be loaded. Its Text() is the
  // line for the caller to show.
  std::optional<Failure> failure;
};

// What becomes of the map's files already in the cache before it is exported again.
enum class EarlierFiles {
  kKeep,    // the window's flows: they removed what they redo themselves
  kRemove,  // as Reload removes them, so a package that now holds fewer screenshots drops the rest
};

// Fills the cache for the map file `name` in `current_folder` (a "/" is added when missing):
// reads the package (its tables, else the byte-pattern scan), writes each screenshot through
// the writer of its kind (drawing raw ones
// on `canvas`), deletes the temporary files as it goes and always writes the info file from
// the texts read, with the record of the file it read (see map_source.h). Exports into one cache
// folder take turns (each holds a lock on the folder). A package that cannot be loaded writes
// nothing and fails. Status texts, the labels and the canvas go through context.observer. The
// window stays disabled afterwards; the caller enables it again.
ExportResult ExportMap(const std::string& name, const std::string& current_folder, Image& canvas,
                       const ConvertContext& context, EarlierFiles earlier = EarlierFiles::kKeep,
                       MapReader reader = MapReader::kTablesFirst);
// The same for a map package already in memory (a member of an archive): `name` names its
// cache files as a package's file name would, `shown_path` says in messages where it lies and
// `source` what the entry's record names.
ExportResult ExportMap(const std::string& name, PackageBuffer package,
                       const std::string& shown_path, const std::optional<MapSource>& source,
                       Image& canvas, const ConvertContext& context,
                       EarlierFiles earlier = EarlierFiles::kKeep,
                       MapReader reader = MapReader::kTablesFirst);

}  // namespace korvane
