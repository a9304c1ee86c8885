#include "browser/folder_lister.h"

#include "analysis/version_probe.h"
#include "browser/folder_icon.h"
#include "browser/game_filters.h"
#include "browser/listing_text.h"
#include "browser/sort_listing.h"
#include "platform/folder_enumeration.h"

namespace korvane {

namespace {

// An entry whose details could not be read keeps empty size and date texts.
std::string DateOf(const FolderEntry& entry) {
  return entry.has_details ? DateText(entry.last_write) : std::string();
}

}  // namespace

void FolderLister::ClearListing() {
  sink_.ClearRows();
  folder_count_ = 0;
  table_.assign(1, ListingRow{});
}

void FolderLister::ListFolders(const std::string& folder, std::uint32_t attributes) {
  folder_count_ = 0;
  table_.resize(1);
  // Any name but a dot-name: Maps.old and UT2004-v1.0 are rows, .config is not.
  FolderEnumeration found =
      EnumerateFolder(folder, WildcardPattern("*"), attributes, EntryKinds::kFoldersOnly);
  if (found.error != 0) return;
  for (FolderEntry& entry : found.entries) {
    if (entry.name.starts_with('.')) continue;
    const int icon = FolderIcon(entry.attributes, entry.name);
    std::string date = DateOf(entry);
    table_.push_back(ListingRow{std::move(entry.name), "", " ", std::move(date), icon});
  }
  folder_count_ = static_cast<int>(table_.size()) - 1;
  SortListing(table_, kSortByName, 1, folder_count_, kAscending);
  AppendRows(1, folder_count_);
}

void FolderLister::ListMaps(const std::string& folder, std::uint32_t attributes,
                            const std::string& filter) {
  table_.resize(folder_count_ + 1);
  FolderEnumeration found =
      EnumerateFolder(folder, WildcardPattern(MapFilePattern(filter)), attributes);
  if (found.error != 0) {
    sink_.ShowDriveError(found.error);
    return;
  }
  for (FolderEntry& entry : found.entries) {
    const GameVersion version = ProbeVersion(ReadFifthByte(folder + entry.name));
    std::string size = entry.has_details ? SizeText(entry.size) : std::string();
    std::string date = DateOf(entry);
    table_.push_back(ListingRow{std::move(entry.name), version.text, std::move(size),
                                std::move(date), version.icon});
  }
  const int last = static_cast<int>(table_.size()) - 1;
  SortListing(table_, kSortByName, folder_count_ + 1, last, kAscending);
  AppendRows(folder_count_ + 1, last);
}

void FolderLister::RemoveMapRows() {
  const int maps = MapCount();
  for (int k = 0; k < maps; ++k) sink_.RemoveRow(sink_.RowCount());
}

void FolderLister::AppendRows(int first, int last) {
  for (int i = first; i <= last; ++i) sink_.AppendRow(table_[i]);
}

}  // namespace korvane
