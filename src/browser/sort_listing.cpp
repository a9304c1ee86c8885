#include "browser/sort_listing.h"

#include <limits>
#include <utility>

#include "browser/listing_text.h"
#include "browser/round_half_even.h"
#include "platform/ascii_case.h"

namespace korvane {

namespace {

struct SortKey {
  std::string text;  // upper-cased name or version, or the date key
  long long number = 0;
};

const std::string& TextCell(const ListingRow& row, int column) {
  return column == kSortByVersion ? row.Type : row.Name;
}

SortKey KeyOf(const ListingRow& row, int column) {
  if (column == kSortBySize) return {{}, SizeSortKey(row.Size)};
  if (column == kSortByDate) return {DateSortKey(row.Date), 0};
  return {AsciiUpperCopy(TextCell(row, column)), 0};
}

template <typename T>
int Sign(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares texts by byte codes, a text that begins a longer one first; `text` is
// upper-cased on the way so that the name and version keys need no copies.
int CompareUpper(const std::string& text, const std::string& upper_key) {
  const std::size_t common = std::min(text.size(), upper_key.size());
  for (std::size_t k = 0; k < common; ++k) {
    const auto a = static_cast<unsigned char>(AsciiUpper(text[k]));
    const auto b = static_cast<unsigned char>(upper_key[k]);
    if (a != b) return a < b ? -1 : 1;
  }
  return Sign(text.size(), upper_key.size());
}

// The sign of key(row) - pivot.
int CompareWithPivot(const ListingRow& row, int column, const SortKey& pivot) {
  switch (column) {
    case kSortBySize:
      return Sign(SizeSortKey(row.Size), pivot.number);
    case kSortByDate: {
      const int order = DateSortKey(row.Date).compare(pivot.text);
      return Sign(order, 0);
    }
    default:
      return CompareUpper(TextCell(row, column), pivot.text);
  }
}

// One partition step over first..last; leaves i and j where the scans crossed.
void Partition(ListingTable& table, int column, int first, int last, int direction, int& i,
               int& j) {
  const int order = direction == kAscending ? -1 : 1;  // the sign that keeps a scan going
  const SortKey pivot = KeyOf(table[DivideRoundHalfEven(first + last, 2)], column);
  i = first;
  j = last;
  while (i <= j) {
    while (CompareWithPivot(table[i], column, pivot) == order && i < last) ++i;
    while (CompareWithPivot(table[j], column, pivot) == -order && j > first) --j;
    if (i <= j) {
      std::swap(table[i], table[j]);
      ++i;
      --j;
    }
  }
}

}  // namespace

long long SizeSortKey(const std::string& size) {
  const std::string digits = RemoveGroupSpaces(size);
  std::size_t k = digits.find_first_not_of(' ');
  long long value = 0;
  constexpr long long kMax = std::numeric_limits<long long>::max();
  for (; k < digits.size() && digits[k] >= '0' && digits[k] <= '9'; ++k) {
    const int digit = digits[k] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

std::string DateSortKey(const std::string& date) {
  const std::size_t tail = date.size() < 8 ? date.size() : 8;
  return PrefixCentury(date.substr(0, 8)) + date.substr(date.size() - tail);
}

void SortListing(ListingTable& table, int column, int first, int last, int direction) {
  if (first >= last || first < 0 || last >= static_cast<int>(table.size())) return;
  // The ranges still to sort, the left part of each split on top: the order of the
  // recursive sort, without its depth on the call stack.
  std::vector<std::pair<int, int>> pending = {{first, last}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    int i = 0;
    int j = 0;
    Partition(table, column, from, to, direction, i, j);
    if (i < to) pending.emplace_back(i, to);
    if (from < j) pending.emplace_back(from, j);
  }
}

}  // namespace korvane
