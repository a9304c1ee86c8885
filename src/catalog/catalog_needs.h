#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_needs.h"
#include "collection/map_needs.h"
#include "collection/provider_index.h"
#include "collection/resolver.h"
#include "package/byte_source.h"

namespace korvane::catalog {

// The dependency check of a catalogue's maps. Each map's result is its entry's "needs" member:
// null when the map's tables cannot be read, else an object with the members `deps --json`
// writes for a map (compact: no objects but the lacking ones), then "basis": a hash of every
// file the result rests on (each copy of each package named in it, and the song's file, by
// path, size and time). A result whose basis still holds is kept without reading anything.
// Calls may come from several threads.
class CatalogNeeds {
 public:
  // `game_roots`: the games whose folders provide packages; `collection_files`: the package and
  // .ogg files under the catalogued folders, which provide them too.
  CatalogNeeds(const std::vector<std::string>& game_roots,
               const std::vector<std::string>& collection_files);

  // Folders and ini files that could not be read, for a message.
  const std::vector<std::string>& problems() const { return problems_; }

  // Whether a stored "needs" value still holds as it is; `archive` is the file of the archive
  // the map came in, if it did.
  bool StillHolds(std::string_view stored, const std::string& archive = {});
  // The "needs" value of the map in `source`, named `map_name` (its file's base name).
  std::string Check(package::ByteSource& source, const std::string& map_name);

  // The check of one archive's maps, whose own packages and songs provide for them too.
  class InArchive {
   public:
    InArchive(CatalogNeeds& owner, const std::string& path, const archive::ArchiveNeeds& archived);
    std::string Check(const collection::MapNeedsRead& map, const std::string& map_name);

   private:
    CatalogNeeds& owner_;
    std::string path_;
    collection::ProviderIndex index_;
    collection::Resolver resolver_;
  };

 private:
  // The value for a resolved map; the basis counts the catalogue's own index (an archive's
  // packages are stood for by the archive's file).
  std::string Value(const collection::ResolvedMap& resolved, const std::string& archive);
  std::string Basis(const std::vector<std::string>& names, const std::string& song,
                    const std::string& archive);
  const std::string& FileState(const std::string& path);

  std::vector<std::string> problems_;  // before index_: filled while it is made
  collection::ProviderIndex index_;
  bool stock_applies_;
  collection::Resolver resolver_;
  std::map<std::string, std::string> file_states_;  // "size mtime" by path
  std::mutex lock_;
};

// Whether a "needs" value says the map lacks a package or its music.
bool LacksSomething(std::string_view needs);

// Whether a "needs" value has the form CatalogNeeds writes, in the kinds the page reads.
bool IsValidNeeds(std::string_view value);

}  // namespace korvane::catalog
