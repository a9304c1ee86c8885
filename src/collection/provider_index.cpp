#include "collection/provider_index.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "collection/cache_ini.h"
#include "platform/ascii_case.h"
#include "platform/folder_path.h"
#include "platform/wildcard.h"

namespace korvane::collection {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 8> kPackageExtensions = {".u",   ".ut2", ".utx", ".usx",
                                                                ".uax", ".ukx", ".umx", ".uvx"};

void AddFirst(std::unordered_map<std::string, Provider>& table, std::string_view base,
              Provider provider) {
  table.try_emplace(AsciiUpperCopy(base), std::move(provider));
}

// A file met twice (a search path named twice, a collection inside a game) is one copy.
void AddCopy(std::unordered_map<std::string, std::vector<Provider>>& table, std::string_view base,
             Provider provider) {
  std::vector<Provider>& copies = table[AsciiUpperCopy(base)];
  for (const Provider& copy : copies) {
    if (copy.path == provider.path) return;
  }
  copies.push_back(std::move(provider));
}

}  // namespace

bool HasPackageFileExtension(std::string_view name) {
  for (const std::string_view extension : kPackageExtensions) {
    if (EndsWithIgnoringCase(name, extension) && name.size() > extension.size()) return true;
  }
  return false;
}

bool IsSongFileName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".ogg") && name.size() > 4;
}

const std::vector<std::string>& ProviderIndex::FolderFiles(const std::string& folder) {
  const auto [entry, added] = listings_.try_emplace(folder);
  if (!added) return entry->second;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    // A folder that is simply not there is a search path the install does not use.
    if (error != std::errc::no_such_file_or_directory) {
      problems_.push_back(folder + ": " + error.message());
    }
    return entry->second;
  }
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code kind_error;
    if (it->is_regular_file(kind_error)) entry->second.push_back(it->path().filename().string());
  }
  if (error) problems_.push_back(folder + ": " + error.message());
  return entry->second;
}

void ProviderIndex::AddGame(const GameLayout& game) {
  has_game_ = true;
  for (const SearchPath& path : game.paths) {
    const WildcardPattern pattern(path.pattern);
    for (const std::string& name : FolderFiles(path.folder)) {
      if (pattern.Matches(name)) {
        AddCopy(packages_, FileStem(name), {path.folder + name, ProviderKind::kGame, nullptr});
      }
    }
  }
  AddCache(game);
  std::error_code error;
  has_music_folder_ = has_music_folder_ || fs::is_directory(game.music_folder, error);
  for (const std::string& name : FolderFiles(game.music_folder)) {
    if (EndsWithIgnoringCase(name, ".ogg")) {
      AddFirst(songs_, FileStem(name), {game.music_folder + name, ProviderKind::kGame, nullptr});
    }
  }
}

void ProviderIndex::AddCollection(const std::string& folder) {
  // Folder by folder, so that one that cannot be read is named and the rest still counts.
  std::vector<fs::path> pending = {fs::path(folder)};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    std::error_code error;
    fs::directory_iterator it(current, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      std::error_code kind_error;
      if (it->is_directory(kind_error) && !it->is_symlink(kind_error)) {
        pending.push_back(it->path());
      } else if (it->is_regular_file(kind_error)) {
        AddCollectionFile(it->path().string());
      }
    }
    if (error)
      problems_.push_back(current.string() + ": cannot read the folder: " + error.message());
  }
}

void ProviderIndex::AddCollectionFile(const std::string& path) {
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  const Provider provider{path, ProviderKind::kCollection, nullptr};
  if (HasPackageFileExtension(name)) {
    AddCopy(packages_, FileStem(name), provider);
  } else if (IsSongFileName(name)) {
    AddFirst(songs_, FileStem(name), provider);
  }
}

void ProviderIndex::AddCache(const GameLayout& game) {
  CacheListing cache = ReadCacheIni(game.cache_folder);
  if (!cache.problem.empty()) problems_.push_back(std::move(cache.problem));
  if (cache.entries.empty()) return;
  // A download cache.ini still names may have been purged: only the files there count.
  std::unordered_map<std::string, const std::string*> present;
  for (const std::string& name : FolderFiles(game.cache_folder)) {
    present.emplace(AsciiUpperCopy(name), &name);
  }
  for (const CacheEntry& entry : cache.entries) {
    if (!HasPackageFileExtension(entry.package_file)) continue;
    const auto file = present.find(AsciiUpperCopy(entry.stem + game.cache_extension));
    if (file == present.end()) continue;
    AddCopy(packages_, FileStem(entry.package_file),
            {game.cache_folder + *file->second, ProviderKind::kCache, nullptr});
  }
}

ProviderIndex ProviderIndex::Over(const ProviderIndex& base) {
  ProviderIndex index;
  index.base_ = &base;
  return index;
}

void ProviderIndex::AddArchiveMember(std::string_view member_name, const std::string& path,
                                     std::shared_ptr<const HeldPackage> held) {
  const std::string_view name = member_name.substr(member_name.rfind('/') + 1);
  if (held != nullptr && HasPackageFileExtension(name)) {
    const std::string stem = FileStem(name);
    // The base's copies of the name come first, as they would in one index.
    const auto [copies, added] = packages_.try_emplace(AsciiUpperCopy(stem));
    if (added && base_ != nullptr) {
      const std::span<const Provider> earlier = base_->Copies(stem);
      copies->second.assign(earlier.begin(), earlier.end());
    }
    AddCopy(packages_, stem, {path, ProviderKind::kArchive, std::move(held)});
  } else if (held == nullptr && IsSongFileName(name)) {
    AddFirst(songs_, FileStem(name), {path, ProviderKind::kArchive, nullptr});
  }
}

const Provider* ProviderIndex::FindPackage(std::string_view name) const {
  const std::span<const Provider> copies = Copies(name);
  return copies.empty() ? nullptr : &copies.front();
}

std::span<const Provider> ProviderIndex::Copies(std::string_view name) const {
  const auto found = packages_.find(AsciiUpperCopy(name));
  if (found != packages_.end()) return found->second;
  return base_ != nullptr ? base_->Copies(name) : std::span<const Provider>();
}

const Provider* ProviderIndex::FindSong(std::string_view song) const {
  // The first file of a song is the one played, and the base's came first.
  if (base_ != nullptr) {
    if (const Provider* earlier = base_->FindSong(song)) return earlier;
  }
  const auto found = songs_.find(AsciiUpperCopy(song));
  return found == songs_.end() ? nullptr : &found->second;
}

}  // namespace korvane::collection
