#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "collection/package_facts.h"
#include "collection/provider_index.h"

namespace korvane::collection {

// One file of a package's base name, as a conflict lists it.
struct PackageCopy {
  Provider provider;
  std::optional<PackageGuid> guid;  // none when the file is no package
  std::string error;                // why there is no GUID
};

// The copies of one package when they are not all one build (same GUID, same size and the
// same bytes, or one file under two names): every copy, in the index's order, the one used
// first. Empty when they are one build. Only headers are read, and the bytes of copies whose
// GUID and size agree.
std::vector<PackageCopy> DifferingCopies(std::span<const Provider> copies);

}  // namespace korvane::collection
