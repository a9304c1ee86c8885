#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace korvane::catalog {

struct CatalogOptions {
  std::vector<std::string> folders;     // walked recursively
  std::string out = "korvane-catalog";  // everything is written in here, nowhere else
  int jobs = 0;                         // 0: one per usable processor
  bool force = false;                   // read every package again, reusing nothing
  std::vector<std::string> games;       // roots of the games whose packages the maps may use
};

// What the build tells as it goes. Calls come from the worker threads, one at a time.
class CatalogObserver {
 public:
  virtual ~CatalogObserver() = default;
  // A folder skipped (unreadable, a link loop) or a file of the last run that could not go.
  virtual void Problem(const std::string& /*text*/) {}
  // `done` of `total` packages are catalogued.
  virtual void Progress(std::size_t /*done*/, std::size_t /*total*/) {}
};

struct FailedPackage {
  std::string path;
  std::vector<std::string> errors;
};

struct CatalogReport {
  std::optional<Failure> fatal;  // why no catalogue was written; none when it was
  std::size_t maps = 0;
  std::size_t read = 0;        // packages read this run
  std::size_t reused = 0;      // entries taken over from the last run without reading the package
  std::size_t removed = 0;     // entries of the last run whose package is gone
  std::size_t checked = 0;     // maps whose dependencies were checked again this run
  std::size_t incomplete = 0;  // maps that lack a package or their music
  std::vector<FailedPackage> failed;  // listed with errors, this run or (unchanged) the last
};

// Catalogues every *.ut2 package under the folders into `out`, each with its dependencies
// checked against the games and every package under the folders: shots/<id>_<i>.png,
// thumbs/<id>.png, catalog.json, catalog.js (the page's compact form of it) and the page
// (index.html, page.css, maps.js, grid.js, page.js).
// A package whose size and time (or else contents) match the last run's entry is taken
// over as it was. The last run's catalog.json and catalog.js stay until the new ones are
// complete, and its pictures of packages no longer there go only after that, so an
// interrupted run leaves a whole catalogue behind. Refuses a folder that holds files of
// these names which no catalogue wrote, or whose shots/ or thumbs/ is no folder of its own.
CatalogReport BuildCatalog(const CatalogOptions& options, CatalogObserver& observer);

// The names of the files a catalogue writes at its top, besides the folders shots/ and thumbs/.
extern const char* const kCatalogFiles[7];

}  // namespace korvane::catalog
