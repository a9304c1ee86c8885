#include "browser/row_sink.h"

namespace korvane {

void RowCollector::RemoveRow(int position) {
  if (position >= 1 && position <= RowCount()) rows.erase(rows.begin() + (position - 1));
}

}  // namespace korvane
