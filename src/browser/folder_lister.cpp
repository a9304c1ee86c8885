#include "browser/folder_lister.h"

#include "analysis/version_probe.h"
#include "archive/archive_extensions.h"
#include "browser/folder_icon.h"
#include "browser/game_filters.h"
#include "browser/listing_rows.h"
#include "browser/sort_listing.h"
#include "platform/file_attributes.h"
#include "platform/folder_enumeration.h"

namespace korvane {

namespace {

// An entry whose details could not be read keeps empty size and date texts.
std::optional<std::time_t> TimeOf(const FolderEntry& entry) {
  return entry.has_details ? std::optional<std::time_t>(entry.last_write) : std::nullopt;
}

std::optional<std::uint64_t> SizeOf(const FolderEntry& entry) {
  return entry.has_details ? std::optional<std::uint64_t>(entry.size) : std::nullopt;
}

bool IsListedArchiveName(std::string_view name) {
  return !name.starts_with('.') && archive::HasArchiveExtension(name);
}

}  // namespace

void FolderLister::ClearListing() {
  sink_.ClearRows();
  folder_count_ = 0;
  table_.assign(1, ListingRow{});
}

void FolderLister::ListFolders(const std::string& folder, std::uint32_t attributes) {
  // Any name but a dot-name: Maps.old and UT2004-v1.0 are rows, .config is not.
  FolderEnumeration found =
      EnumerateFolder(folder, WildcardPattern("*"), attributes, EntryKinds::kFoldersOnly);
  if (found.error != 0) {
    PutFolderRows({}, {});
    return;
  }
  std::vector<ListingRow> folders;
  for (FolderEntry& entry : found.entries) {
    if (entry.name.starts_with('.')) continue;
    const int icon = FolderIcon(entry.attributes, entry.name);
    folders.push_back(FolderRow(std::move(entry.name), icon, TimeOf(entry)));
  }
  std::vector<ListingRow> archives;
  for (FolderEntry& entry : EnumerateFolder(folder, IsListedArchiveName, kMapListingMask).entries) {
    if ((entry.attributes & kAttrFolder) != 0) continue;  // a folder named "x.zip" is a folder
    archives.push_back(ArchiveRow(std::move(entry.name), SizeOf(entry), TimeOf(entry)));
  }
  PutFolderRows(std::move(folders), std::move(archives));
}

void FolderLister::ListArchiveFolders(const ArchiveListing& listing, std::string_view inner) {
  ArchiveFolderRows rows = ArchiveFolderRowsOf(listing, inner);
  PutFolderRows(std::move(rows.folders), std::move(rows.archives));
}

void FolderLister::ListMaps(const std::string& folder, std::uint32_t attributes,
                            const std::string& filter) {
  FolderEnumeration found =
      EnumerateFolder(folder, WildcardPattern(MapFilePattern(filter)), attributes);
  if (found.error != 0) {
    table_.resize(folder_count_ + 1);
    sink_.ShowDriveError(found.error);
    return;
  }
  std::vector<ListingRow> maps;
  for (FolderEntry& entry : found.entries) {
    const std::optional<std::uint8_t> fifth_byte = ReadFifthByte(folder + entry.name);
    maps.push_back(MapRow(std::move(entry.name), fifth_byte, SizeOf(entry), TimeOf(entry)));
  }
  PutMapRows(std::move(maps));
}

void FolderLister::ListArchiveMaps(const ArchiveListing& listing, std::string_view inner,
                                   const std::string& filter) {
  PutMapRows(ArchiveMapRows(listing, inner, filter));
}

void FolderLister::RemoveMapRows() {
  const int maps = MapCount();
  for (int k = 0; k < maps; ++k) sink_.RemoveRow(sink_.RowCount());
}

void FolderLister::PutFolderRows(std::vector<ListingRow> folders,
                                 std::vector<ListingRow> archives) {
  table_.resize(1);
  AppendSorted(std::move(folders));
  AppendSorted(std::move(archives));
  folder_count_ = static_cast<int>(table_.size()) - 1;
}

void FolderLister::PutMapRows(std::vector<ListingRow> maps) {
  table_.resize(folder_count_ + 1);
  AppendSorted(std::move(maps));
}

void FolderLister::AppendSorted(std::vector<ListingRow> rows) {
  const int first = static_cast<int>(table_.size());
  for (ListingRow& row : rows) table_.push_back(std::move(row));
  const int last = static_cast<int>(table_.size()) - 1;
  SortListing(table_, kSortByName, first, last, kAscending);
  for (int i = first; i <= last; ++i) sink_.AppendRow(table_[i]);
}

}  // namespace korvane
