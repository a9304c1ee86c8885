#pragma once

#include <cstdint>
#include <string>

#include "browser/listing_table.h"
#include "browser/row_sink.h"

namespace korvane {

// The attribute masks every listing uses: folders with hidden and system ones; packages
// read-only, hidden, system and archived.
constexpr std::uint32_t kFolderListingMask = 22;
constexpr std::uint32_t kMapListingMask = 39;

// Lists one folder into a RowSink: its subfolders, then its map packages, each group in
// name order. Keeps the rows of the last listing in its ListingTable.
class FolderLister {
 public:
  explicit FolderLister(RowSink& sink) : sink_(sink) {}

  // Empties the list and the table.
  void ClearListing();
  // Appends the subfolders of `folder` (a path ending with "/") whose names do not start
  // with a dot.
  // A folder that cannot be read adds nothing and reports nothing.
  void ListFolders(const std::string& folder, std::uint32_t attributes);
  // Appends the packages of `folder` named like filter + "-*.ut2", after the folder rows,
  // with their game version from the fifth byte. A folder that cannot be read is reported
  // through the sink's ShowDriveError and adds nothing.
  void ListMaps(const std::string& folder, std::uint32_t attributes, const std::string& filter);
  // Removes the map rows of the last listing from the end of the list (for a new filter).
  void RemoveMapRows();

  const ListingTable& table() const { return table_; }
  int FolderCount() const { return folder_count_; }
  // The table holds an unused row 0, the folder rows, then the map rows.
  int MapCount() const { return static_cast<int>(table_.size()) - 1 - folder_count_; }

 private:
  void AppendRows(int first, int last);

  RowSink& sink_;
  ListingTable table_ = ListingTable(1);
  int folder_count_ = 0;
};

}  // namespace korvane
