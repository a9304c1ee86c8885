#include "browser/row_sink.h"

#include <algorithm>

namespace korvane {

void RowCollector::DodajWpis(int nr, const std::string& nazwa, const std::string& rozmiar,
                             const std::string& typ, const std::string& data_utworzenia,
                             int nr_icony) {
  const int index = std::clamp(nr - 1, 0, RowCount());
  rows.insert(rows.begin() + index, ListingRow{nazwa, typ, rozmiar, data_utworzenia, nr_icony});
}

void RowCollector::RemoveRow(int nr) {
  if (nr >= 1 && nr <= RowCount()) rows.erase(rows.begin() + (nr - 1));
}

}  // namespace korvane
