#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browser/archive_listing.h"
#include "browser/listing_table.h"
#include "browser/row_sink.h"

namespace korvane {

// The attribute masks every listing uses: folders with hidden and system ones; packages
// read-only, hidden, system and archived.
constexpr std::uint32_t kFolderListingMask = 22;
constexpr std::uint32_t kMapListingMask = 39;

// Lists one folder into a RowSink: its subfolders, then its archives, then its map packages,
// each group in name order. The folder may lie inside an archive, listed from its
// ArchiveListing. Keeps the rows of the last listing in its ListingTable.
class FolderLister {
 public:
  explicit FolderLister(RowSink& sink) : sink_(sink) {}

  // Empties the list and the table.
  void ClearListing();
  // Appends the subfolders of `folder` (a path ending with "/"), then its archive files (by
  // their names' extensions, no byte read), whose names do not start with a dot.
  // A folder that cannot be read adds nothing and reports nothing.
  void ListFolders(const std::string& folder, std::uint32_t attributes);
  // The same for the folder `inner` of an archive.
  void ListArchiveFolders(const ArchiveListing& listing, std::string_view inner);
  // Appends the packages of `folder` named like filter + "-*.ut2", after the folder rows,
  // with their game version from the fifth byte. A folder that cannot be read is reported
  // through the sink's ShowDriveError and adds nothing.
  void ListMaps(const std::string& folder, std::uint32_t attributes, const std::string& filter);
  void ListArchiveMaps(const ArchiveListing& listing, std::string_view inner,
                       const std::string& filter);
  // Removes the map rows of the last listing from the end of the list (for a new filter).
  void RemoveMapRows();

  const ListingTable& table() const { return table_; }
  // Folder and archive rows together: what a new game filter keeps.
  int FolderCount() const { return folder_count_; }
  // The table holds an unused row 0, the folder rows, the archive rows, then the map rows.
  int MapCount() const { return static_cast<int>(table_.size()) - 1 - folder_count_; }

 private:
  void PutFolderRows(std::vector<ListingRow> folders, std::vector<ListingRow> archives);
  void PutMapRows(std::vector<ListingRow> maps);
  // Appends `rows` to the table sorted by name and shows them.
  void AppendSorted(std::vector<ListingRow> rows);

  RowSink& sink_;
  ListingTable table_ = ListingTable(1);
  int folder_count_ = 0;
};

}  // namespace korvane
