#pragma once

#include <map>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collection/map_needs.h"
#include "collection/package_copies.h"
#include "collection/package_facts.h"
#include "collection/provider_index.h"

namespace korvane::collection {

enum class DependencyStatus {
  kFound,       // a file provides the package and every object taken from it
  kStock,       // no file here, but a complete UT2004 install has it
  kPartial,     // a file provides it but lacks objects taken from it
  kUnreadable,  // a file of the name is there but its tables cannot be read
  kMissing,
};

enum class MusicStatus {
  kNone,
  kFound,
  kStock,  // no file here, but a complete UT2004 install has it
  kMissing,
  kUnknown,
};

// How far the packages that packages need are followed below the map's own.
inline constexpr int kMaxDependencyDepth = 8;

struct ResolvedPackage {
  NeededPackage needed;                // objects: from everything that imports the package
  std::vector<std::string> needed_by;  // the map's name for its own, else the importing packages
  int depth = 0;                       // 0: the map imports it; 1: one of those does ...
  DependencyStatus status = DependencyStatus::kMissing;
  std::optional<Provider> provider;   // for found, partial and unreadable
  std::optional<PackageGuid> guid;    // of the provider, when its tables were read
  std::vector<NeededObject> lacking;  // for partial
  std::string error;                  // for unreadable
  std::vector<PackageCopy> copies;    // more than one build of the name: each, the used first
};

struct ResolvedMap {
  std::vector<ResolvedPackage> packages;  // the map's own in import order, then theirs
  std::string song;
  MusicStatus music = MusicStatus::kNone;
  std::optional<Provider> music_file;
  bool depth_capped = false;  // some found package below kMaxDependencyDepth needs more

  // Nothing missing, partial or unreadable, and the music there when it can be known.
  bool Complete() const;
};

const char* StatusText(DependencyStatus status);  // "found", "stock" ...
const char* StatusText(MusicStatus status);       // "none", "found", "stock", "missing", "unknown"
const char* ProviderText(ProviderKind kind);      // "game", "cache", "collection", "archive"

// Whether the game takes its packages from a copy's file: a collection or an archive is not in
// a game.
bool GameLoads(ProviderKind kind);

// Checks a map's needs against the files an index knows, and the needs of the non-stock
// packages found for it in turn. A found package's tables are read once per run, and only to
// compare imports with its exports and to learn its own imports.
class Resolver {
 public:
  // `stock_applies`: a package no file provides counts as stock when the list names it. A song
  // no file provides counts as stock when the song list names it and either the package list
  // applies or no game has its music folder.
  Resolver(const ProviderIndex& index, bool stock_applies)
      : index_(index),
        stock_applies_(stock_applies),
        stock_songs_apply_(stock_applies || !index.has_music_folder()) {}

  // `map_name` names the map in `needed_by`. May be called from several threads at once.
  ResolvedMap Resolve(const MapNeeds& needs, std::string_view map_name = {});

  // Reads the tables of the packages found for these maps' needs, and for theirs in turn, up
  // to `jobs` at a time (0: one per usable processor), so that resolving them reads nothing.
  void ReadAhead(std::span<const MapNeeds* const> maps, int jobs);

 private:
  const PackageFacts& FactsOf(const Provider& provider);
  const std::vector<PackageCopy>& CopiesOf(const std::string& name);
  void Settle(ResolvedPackage& package);

  const ProviderIndex& index_;
  bool stock_applies_;
  bool stock_songs_apply_;
  std::shared_mutex cache_lock_;                            // over the two below
  std::map<std::string, PackageFacts> facts_;               // by path
  std::map<std::string, std::vector<PackageCopy>> copies_;  // by upper-case name
};

}  // namespace korvane::collection
