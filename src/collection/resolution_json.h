#pragma once

#include <cstddef>
#include <string>

#include "collection/resolver.h"

namespace korvane::collection {

// "StaticMeshes/tablechairs.usx": where such a package usually lives; empty when unknown.
std::string UsualFile(const NeededPackage& needed);

// Whether the game loads the package from its copy `copy`: only the first is used, and the
// game takes it only from its own folders.
bool CopyLoaded(const ResolvedPackage& package, std::size_t copy);

enum class ResolutionDetail {
  kFull,     // every object taken from each package
  kCompact,  // no objects but the lacking ones, the usual file only of a missing package
};

// A map's resolution as the members of a JSON object:
// "complete":…,"packages":[…],"music":{…},"depth_capped":…
std::string ResolutionJsonMembers(const ResolvedMap& map, ResolutionDetail detail);

}  // namespace korvane::collection
