#include "needs/load_status.h"

#include "collection/resolution_json.h"

namespace korvane::needs {

namespace {

using collection::DependencyStatus;

bool Unmet(const collection::ResolvedPackage& package) {
  return package.status != DependencyStatus::kFound && package.status != DependencyStatus::kStock;
}

// A package the map needs, and where it stands; names come from the package as bytes.
std::string PackageLine(const collection::ResolvedPackage& package) {
  const std::string& name = package.needed.name;
  switch (package.status) {
    case DependencyStatus::kMissing: {
      const std::string usual = collection::UsualFile(package.needed);
      return name + ": missing" + (usual.empty() ? "" : " (usually " + usual + ")");
    }
    case DependencyStatus::kPartial:
      return name + ": " + package.provider->path + " lacks " +
             std::to_string(package.lacking.size()) + " of what the map takes from it";
    case DependencyStatus::kUnreadable:
      return name + ": " + package.provider->path + " cannot be read: " + package.error;
    case DependencyStatus::kFound:
    case DependencyStatus::kStock:
      break;
  }
  return {};
}

}  // namespace

LoadStatus StatusOf(const collection::ResolvedMap& map) {
  LoadStatus status;
  bool conflict = false;
  for (const collection::ResolvedPackage& package : map.packages) {
    if (Unmet(package)) {
      ++status.packages_needed;
      status.lines.push_back(PackageLine(package));
    }
  }
  for (const collection::ResolvedPackage& package : map.packages) {
    if (package.copies.empty()) continue;
    conflict = true;
    std::string line = package.needed.name + ": " + std::to_string(package.copies.size()) +
                       " copies, not all one build:";
    for (const collection::PackageCopy& copy : package.copies) line += " " + copy.provider.path;
    status.lines.push_back(line);
  }
  const bool music_missing = map.music == collection::MusicStatus::kMissing;
  if (music_missing) {
    status.lines.push_back("music " + map.song + ": missing (usually Music/" + map.song + ".ogg)");
  }
  status.verdict = status.packages_needed > 0 ? LoadVerdict::kNeedsPackages
                   : conflict                 ? LoadVerdict::kConflict
                   : music_missing            ? LoadVerdict::kNeedsMusic
                                              : LoadVerdict::kComplete;
  return status;
}

std::string StatusWord(const LoadStatus& status) {
  switch (status.verdict) {
    case LoadVerdict::kComplete:
      return "complete";
    case LoadVerdict::kNeedsPackages:
      return "needs " + std::to_string(status.packages_needed);
    case LoadVerdict::kConflict:
      return "conflict";
    case LoadVerdict::kNeedsMusic:
      return "music";
    case LoadVerdict::kUnknown:
      break;
  }
  return {};
}

std::string StatusSentence(const LoadStatus& status) {
  switch (status.verdict) {
    case LoadVerdict::kComplete:
      return "complete";
    case LoadVerdict::kNeedsPackages:
      return "needs " + std::to_string(status.packages_needed) +
             (status.packages_needed == 1 ? " package" : " packages");
    case LoadVerdict::kConflict:
      return "conflict: copies of a package differ";
    case LoadVerdict::kNeedsMusic:
      return "needs its music";
    case LoadVerdict::kUnknown:
      break;
  }
  return status.error;
}

}  // namespace korvane::needs
