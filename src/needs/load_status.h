#pragma once

#include <string>
#include <vector>

#include "collection/resolver.h"

namespace korvane::needs {

// Whether a map will load, from its needs checked against the games and what lies beside it.
enum class LoadVerdict {
  kUnknown,        // not checked yet, or it could not be read
  kComplete,       // every package and its music at hand
  kNeedsPackages,  // some package missing, partial or unreadable
  kConflict,       // every package at hand, but some in copies of different builds
  kNeedsMusic,     // only its song is missing
};

struct LoadStatus {
  LoadVerdict verdict = LoadVerdict::kUnknown;
  int packages_needed = 0;         // for kNeedsPackages
  std::vector<std::string> lines;  // one per package missing, partial or in conflict, and the song
  std::string error;               // why the map could not be read (kUnknown)
};

// The verdict on a resolved map: packages needed come first, then conflicts, then the song.
LoadStatus StatusOf(const collection::ResolvedMap& map);

// The short word for a list's column: "complete", "needs 2", "conflict", "music"; empty when
// not known.
std::string StatusWord(const LoadStatus& status);

// The line for the map pane: "complete", "needs 1 package", "needs 2 packages", "conflict:
// copies of a package differ", "needs its music"; for a map that could not be read, why.
std::string StatusSentence(const LoadStatus& status);

}  // namespace korvane::needs
