#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "convert/convert_context.h"

namespace korvane {

// What one export left behind.
struct ExportResult {
  // False when a cache file could not be written (the folder is gone or read-only); `message`
  // then says which file and why, for the caller to show.
  bool ok = true;
  std::string message;
  // Names of the map's files in the cache after the export, as they lie in the folder:
  // the screenshots in order, the info file last.
  std::vector<std::string> files;
};

// Fills the cache for the map file `name` in `current_folder` (a "/" is added when missing):
// scans the package, writes each screenshot through the writer of its kind (drawing raw ones
// on `canvas`), deletes the temporary files as it goes and always writes the info file from
// the scanned texts. Status texts, the labels and the canvas go through context.observer. The
// window stays disabled afterwards; the caller enables it again.
ExportResult ExportMap(const std::string& name, const std::string& current_folder, QImage& canvas,
                       const ConvertContext& context);

}  // namespace korvane
