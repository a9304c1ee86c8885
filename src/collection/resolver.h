#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collection/map_needs.h"
#include "collection/provider_index.h"

namespace korvane::collection {

enum class DependencyStatus {
  kFound,       // a file provides the package and every object the map takes from it
  kStock,       // no file here, but a complete UT2004 install has it
  kPartial,     // a file provides it but lacks objects the map takes
  kUnreadable,  // a file of the name is there but its tables cannot be read
  kMissing,
};

enum class MusicStatus { kNone, kFound, kMissing, kUnknown };

struct ResolvedPackage {
  NeededPackage needed;
  DependencyStatus status = DependencyStatus::kMissing;
  std::optional<Provider> provider;   // for found, partial and unreadable
  std::vector<NeededObject> lacking;  // for partial
  std::string error;                  // for unreadable
};

struct ResolvedMap {
  std::vector<ResolvedPackage> packages;
  std::string song;
  MusicStatus music = MusicStatus::kNone;
  std::optional<Provider> music_file;

  // Nothing missing, partial or unreadable, and the music there when it can be known.
  bool Complete() const;
};

const char* StatusText(DependencyStatus status);  // "found", "stock" ...
const char* StatusText(MusicStatus status);       // "none", "found", "missing", "unknown"
const char* ProviderText(ProviderKind kind);      // "game", "collection"

// Checks a map's needs against the files an index knows. A found package's export table is
// read once per run, and only to compare the map's imports with it.
class Resolver {
 public:
  // `stock_applies`: a package no file provides counts as stock when the list names it.
  Resolver(const ProviderIndex& index, bool stock_applies)
      : index_(index), stock_applies_(stock_applies) {}

  ResolvedMap Resolve(const MapNeeds& needs);

 private:
  struct Exports {
    std::set<std::string> keys;  // "GROUP.OBJECT|CLASSPACKAGE.CLASS", upper case
    std::string error;
  };
  const Exports& ExportsOf(const std::string& path);

  const ProviderIndex& index_;
  bool stock_applies_;
  std::map<std::string, Exports> exports_;
};

}  // namespace korvane::collection
