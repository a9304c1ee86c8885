/*
 * Checks SortListing, which orders rows first..last of a ListingTable by one column, ascending or
 * descending, in place. TableOf puts a default row at index 0 and then one row per case value,
 * with every other cell tagged by the row's index. Column reads one column of rows 1..n back out.
 * Each test builds a table, sorts it and reads it back, and the tags show whether whole rows moved
 * together.
 */
#include "browser/sort_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// A table whose rows 1..n carry `cells` in the column under test; the other cells tell
// the rows apart so that a half-moved row shows.
std::string Tagged(const char* tag, std::size_t k) {
  // Joins the tag and the index, so Tagged("d", 3) is "d3"; the row checks rebuild these strings
  // from Icon.
  std::string text = tag;
  text += std::to_string(k);
  return text;
}

ListingTable TableOf(int column, const std::vector<std::string>& cells) {
  // Starts with one default row at index 0, so the data rows are 1..n, matching the first index of
  // 1 passed to SortListing and the start of Column's loop.
  ListingTable table(1);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    // The last field, Icon, keeps the original index k, so after sorting a row's Icon still names
    // the tags it must carry.
    ListingRow row{Tagged("row", k), Tagged("t", k), Tagged("s", k), Tagged("d", k),
                   static_cast<int>(k)};
    if (column == kSortByName) row.Name = cells[k];
    if (column == kSortBySize) row.Size = cells[k];
    // The version column lives in the Type field.
    if (column == kSortByVersion) row.Type = cells[k];
    if (column == kSortByDate) row.Date = cells[k];
    table.push_back(row);
  }
  return table;
}

std::vector<std::string> Column(const ListingTable& table, int column) {
  std::vector<std::string> cells;
  for (std::size_t k = 1; k < table.size(); ++k) {
    const ListingRow& row = table[k];
    cells.push_back(column == kSortByName      ? row.Name
                    : column == kSortBySize    ? row.Size
                    : column == kSortByVersion ? row.Type
                                               : row.Date);
  }
  return cells;
}

TEST(SortListing, SortsEveryColumnBothWays) {
  // Each case gives cells in table order and their ascending order: names ignore case, padded
  // sizes and versions order as their text, and among two-digit date years 81 and 99 come before
  // 04 and 79.
  const struct {
    int column;
    std::vector<std::string> cells;
    std::vector<std::string> ascending;
  } cases[] = {
      {kSortByName, {"b", "A", "C"}, {"A", "b", "C"}},
      {kSortByName, {"DM-Z.ut2", "CTF-A.ut2", "a", "b"}, {"a", "b", "CTF-A.ut2", "DM-Z.ut2"}},
      {kSortBySize,
       {"1 234 567", "  45", " 45 000", "  5"},
       {"  5", "  45", " 45 000", "1 234 567"}},
      {kSortByVersion,
       {"????", "2004", "2003->2004", "2003"},
       {"2003", "2003->2004", "2004", "????"}},
      {kSortByDate,
       {"04-03-30 14:22:10", "99-12-31 23:59:59", "79-06-15 08:00:00", "81-01-01 00:00:01"},
       {"81-01-01 00:00:01", "99-12-31 23:59:59", "04-03-30 14:22:10", "79-06-15 08:00:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    ListingTable up = TableOf(c.column, c.cells);
    SortListing(up, c.column, 1, static_cast<int>(c.cells.size()), kAscending);
    EXPECT_EQ(Column(up, c.column), c.ascending);
    ListingTable down = TableOf(c.column, c.cells);
    SortListing(down, c.column, 1, static_cast<int>(c.cells.size()), 0);
    // The descending order is the exact reverse only because no case holds two equal keys.
    const std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(Column(down, c.column), descending);
    // Every cell still stands beside the others of its row.
    for (std::size_t k = 1; k < down.size(); ++k) {
      // The sorted column's cell holds case text rather than a tag, so only the other columns are
      // checked.
      if (c.column != kSortByDate) {
        EXPECT_EQ(down[k].Date, Tagged("d", down[k].Icon));
      }
      if (c.column != kSortByVersion) {
        EXPECT_EQ(down[k].Type, Tagged("t", down[k].Icon));
      }
    }
  }
}

TEST(SortListing, LeavesEmptyAndSingleRangesAlone) {
  const ListingTable before = TableOf(kSortByName, {"c", "b", "a"});
  // Covers a single row, empty and reversed ranges, a last index past the three rows and a
  // negative first index; each must leave the table untouched rather than sort a clipped part.
  for (const auto& [first, last] :
       {std::pair{2, 2}, std::pair{1, 0}, std::pair{3, 1}, std::pair{1, 9}, std::pair{-1, 2}}) {
    SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
    ListingTable table = before;
    SortListing(table, kSortByName, first, last, kAscending);
    EXPECT_EQ(Column(table, kSortByName), Column(before, kSortByName));
  }
}

TEST(SortListing, SwapsEqualKeysAcrossTheSplit) {
  // Both scans stop on a key equal to the pivot, so two equal names trade places.
  ListingTable pair = TableOf(kSortByName, {"Maps", "MAPS"});
  SortListing(pair, kSortByName, 1, 2, kAscending);
  EXPECT_EQ(Column(pair, kSortByName), (std::vector<std::string>{"MAPS", "Maps"}));

  // The middle row of 1..4 is 2 (2.5 rounds to even) and of 2..5 it is 4 (3.5): the
  // order of equal names shows which row gave the pivot.
  ListingTable low = TableOf(kSortByName, {"a", "c", "b", "B"});
  SortListing(low, kSortByName, 1, 4, kAscending);
  EXPECT_EQ(Column(low, kSortByName), (std::vector<std::string>{"a", "b", "B", "c"}));
  // Row 1 holds "x", outside 2..5, and must stay first even though it sorts last.
  ListingTable high = TableOf(kSortByName, {"x", "a", "c", "b", "B"});
  SortListing(high, kSortByName, 2, 5, kAscending);
  EXPECT_EQ(Column(high, kSortByName), (std::vector<std::string>{"x", "a", "B", "b", "c"}));
}

TEST(SortListing, HandlesALargeRangeWithManyEqualKeys) {
  std::vector<std::string> names;
  // 40000 names, a third of them "same" and the rest from 977 values, so the range is large and
  // full of equal keys.
  for (int k = 0; k < 40000; ++k) names.push_back(k % 3 == 0 ? "same" : std::to_string(k % 977));
  ListingTable table = TableOf(kSortByName, names);
  SortListing(table, kSortByName, 1, static_cast<int>(names.size()), kAscending);
  // A plain byte comparison is enough here: digits and lower-case letters order the same with or
  // without case.
  EXPECT_TRUE(
      std::is_sorted(table.begin() + 1, table.end(),
                     [](const ListingRow& a, const ListingRow& b) { return a.Name < b.Name; }));
}

}  // namespace
}  // namespace korvane
