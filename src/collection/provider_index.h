#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collection/game_paths.h"
#include "collection/package_facts.h"

namespace korvane::collection {

enum class ProviderKind { kGame, kCache, kCollection, kArchive };

// A package of an archive, read from memory already: what the resolver needs of it. Its bytes
// are not kept.
struct HeldPackage {
  PackageFacts facts;
  std::uint64_t size = 0;
};

struct Provider {
  std::string path;  // "ARCHIVE//member" for an archive's
  ProviderKind kind = ProviderKind::kGame;
  std::shared_ptr<const HeldPackage> held;  // for an archive's package
};

// Which files provide each package base name (and each song), by names only: every folder
// is listed once, no package is opened. The first file added for a name is the one used, as
// the game takes the first along its paths; the others are kept as copies, so that two
// versions can be told apart. Names are compared without letter case.
class ProviderIndex {
 public:
  ProviderIndex() = default;
  // An index that finds what `base` finds and what is added to it afterwards, `base` left as it
  // is (it must outlive this one): an archive's own packages beside a run's games and
  // collections, without a copy of them for every archive.
  static ProviderIndex Over(const ProviderIndex& base);

  // The files along the game's search paths, in order, then the downloads its cache.ini names
  // whose files are there, and the .ogg files of its music folder.
  void AddGame(const GameLayout& game);
  // Every package file under `folder` and its subfolders (links to folders not followed), and
  // every .ogg file as music.
  void AddCollection(const std::string& folder);
  // One file of a collection: a package by its extension, or an .ogg song.
  void AddCollectionFile(const std::string& path);
  // A package (or an .ogg song, `held` null) of an archive, named `path`; `member_name` is its
  // file name in the archive.
  void AddArchiveMember(std::string_view member_name, const std::string& path,
                        std::shared_ptr<const HeldPackage> held);

  const Provider* FindPackage(std::string_view name) const;
  // Every file of that base name, the one used first; empty when there is none.
  std::span<const Provider> Copies(std::string_view name) const;
  const Provider* FindSong(std::string_view song) const;

  bool has_game() const { return has_game_ || (base_ != nullptr && base_->has_game()); }
  // Whether a game added has its music folder.
  bool has_music_folder() const {
    return has_music_folder_ || (base_ != nullptr && base_->has_music_folder());
  }
  // Folders that could not be read, as "<folder>: <why>".
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  const std::vector<std::string>& FolderFiles(const std::string& folder);

  void AddCache(const GameLayout& game);

  std::unordered_map<std::string, std::vector<Provider>> packages_;  // by upper-case base name
  std::unordered_map<std::string, Provider> songs_;
  std::map<std::string, std::vector<std::string>> listings_;  // regular file names by folder
  std::vector<std::string> problems_;
  bool has_game_ = false;
  bool has_music_folder_ = false;
  const ProviderIndex* base_ = nullptr;
};

// Whether a file name ends in an extension that packages have (.u, .ut2, .utx, .usx, .uax,
// .ukx, .umx, .uvx), ignoring letter case.
bool HasPackageFileExtension(std::string_view name);

// Whether a file name ends in ".ogg", ignoring letter case.
bool IsSongFileName(std::string_view name);

}  // namespace korvane::collection
