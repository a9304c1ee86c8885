#include "needs/status_check.h"

#include <sys/stat.h>

#include <algorithm>

#include "archive/archive_needs.h"
#include "collection/game_paths.h"
#include "collection/resolver.h"
#include "collection/stock_packages.h"
#include "platform/file_attributes.h"
#include "platform/folder_enumeration.h"
#include "platform/folder_path.h"
#include "platform/parallel_for.h"

namespace korvane::needs {

namespace {

// Small enough that a cancel or a new listing is heeded soon, large enough to use every core.
constexpr std::size_t kBatch = 32;

LoadStatus StatusOfRead(const collection::MapNeedsRead& read, collection::Resolver& resolver,
                        const std::string& name) {
  if (!read.read) {
    LoadStatus unread;
    unread.error = read.error;
    return unread;
  }
  return StatusOf(resolver.Resolve(read.needs, FileStem(name)));
}

}  // namespace

std::string StatusKey(const std::string& path) {
  const std::size_t mark = path.find("//");
  const std::string file = mark == std::string::npos ? path : path.substr(0, mark);
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return path + '\t' + std::to_string(st.st_size) + '\t' + std::to_string(st.st_mtim.tv_sec) + '.' +
         std::to_string(st.st_mtim.tv_nsec);
}

StatusChecker::StatusChecker(const std::vector<std::string>& game_roots) {
  for (const std::string& root : game_roots) games_.AddGame(collection::ReadGameLayout(root));
  stock_applies_ = collection::StockListApplies(games_);
}

std::optional<LoadStatus> StatusChecker::Known(const std::string& path) const {
  const std::string key = StatusKey(path);
  const std::lock_guard lock(known_lock_);
  const auto found = known_.find(key);
  if (key.empty() || found == known_.end()) return std::nullopt;
  return found->second;
}

void StatusChecker::Keep(const std::string& key, const LoadStatus& status) {
  if (key.empty()) return;
  const std::lock_guard lock(known_lock_);
  known_[key] = status;
}

void StatusChecker::CheckFolder(const std::string& folder, std::span<const std::string> maps,
                                const StatusFound& found, const CheckCancelled& cancelled) {
  // The folder's own packages and songs stand beside the games, not its subfolders: a map
  // loads what the player would copy with it.
  collection::ProviderIndex index = collection::ProviderIndex::Over(games_);
  const auto wanted = [](std::string_view name) {
    return collection::HasPackageFileExtension(name) || collection::IsSongFileName(name);
  };
  // Files only: a folder named like a package provides nothing.
  for (const FolderEntry& entry : EnumerateFolder(folder, wanted, kAttrHidden).entries) {
    index.AddCollectionFile(folder + entry.name);
  }
  collection::Resolver resolver(index, stock_applies_);
  for (std::size_t first = 0; first < maps.size(); first += kBatch) {
    if (cancelled()) return;
    const std::span<const std::string> batch =
        maps.subspan(first, std::min(kBatch, maps.size() - first));
    std::vector<collection::MapNeedsRead> reads(batch.size());
    std::vector<LoadStatus> statuses(batch.size());
    ParallelFor(batch.size(), 0, [&](std::size_t i) {
      reads[i] = collection::ReadMapNeedsFile(folder + batch[i]);
      statuses[i] = StatusOfRead(reads[i], resolver, batch[i]);
    });
    for (std::size_t i = 0; i < batch.size(); ++i) {
      Keep(StatusKey(folder + batch[i]), statuses[i]);
      found(batch[i], statuses[i]);
    }
  }
}

void StatusChecker::CheckArchive(const std::string& archive, const StatusFound& found,
                                 const CheckCancelled& cancelled) {
  if (cancelled()) return;
  const archive::ArchiveNeeds archived = archive::ReadArchiveNeeds(archive);
  collection::ProviderIndex index = collection::ProviderIndex::Over(games_);
  archive::AddArchiveProviders(archive, archived, index);
  collection::Resolver resolver(index, stock_applies_);
  for (const archive::ArchiveNeeds::Map& map : archived.maps) {
    if (cancelled()) return;
    const LoadStatus status = StatusOfRead(map.needs, resolver, map.member);
    Keep(StatusKey(archive + "//" + map.member), status);
    found(map.member, status);
  }
}

}  // namespace korvane::needs
