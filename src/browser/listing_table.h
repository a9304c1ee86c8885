#pragma once

#include <string>
#include <vector>

namespace korvane {

// List icon codes: the same code picks the large and the small picture.
constexpr int kIconParent = 1;
constexpr int kIconFolder = 2;
constexpr int kIconMarkedFolder = 3;  // read-only or hidden
constexpr int kIconSystemFolder = 4;
constexpr int kIconRecycled = 5;
constexpr int kIconPackage2004 = 6;
constexpr int kIconPackageOther = 7;
constexpr int kIconArchive = 8;  // an archive file, entered like a folder

// One row of a listing, as the list shows it.
struct ListingRow {
  std::string Name;
  std::string Type;  // game version text of a package, empty for a folder or an archive
  std::string Size;
  std::string Date;
  int Icon = 0;
};

// Row k of a listing is ListingTable[k]: cell 0 stays empty so that positions are the
// list's 1-based ones. It grows as far as a folder needs.
using ListingTable = std::vector<ListingRow>;

}  // namespace korvane
