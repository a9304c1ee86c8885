#pragma once

#include "browser/listing_table.h"

namespace korvane {

// Sort columns and directions.
constexpr int kSortByName = 0;
constexpr int kSortBySize = 1;
constexpr int kSortByVersion = 2;
constexpr int kSortByDate = 3;
constexpr int kAscending = -1;

// Sorts the rows first..last (inclusive, 1-based) of `table` in place by `column`,
// ascending for direction -1 and descending otherwise: a quicksort with the middle row as
// pivot (a half rounded to even), both scans stopping on keys equal to the pivot, whole
// rows swapped, the left part sorted before the right. Rows with equal keys may change
// order. A range with first >= last, or one outside the table, is left as it is.
void SortListing(ListingTable& table, int column, int first, int last, int direction);

// The keys the sort compares: the size text read as a number once its group spaces are gone
// (0 when it holds no digit), and the date text with a four-digit year.
long long SizeSortKey(const std::string& size);
std::string DateSortKey(const std::string& date);

}  // namespace korvane
