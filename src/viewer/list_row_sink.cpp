#include "viewer/list_row_sink.h"

#include "viewer/form1.h"

namespace korvane {

int ListRowSink::RowCount() const { return form_.controls().ListView1->RowCount(); }

void ListRowSink::AppendRow(const ListingRow& row) {
  form_.DodajWpis(RowCount() + 1, row.Name, row.Size, row.Type, row.Date, row.Icon);
}

void ListRowSink::RemoveRow(int position) { form_.controls().ListView1->RemoveRow(position); }

void ListRowSink::ClearRows() { form_.controls().ListView1->Clear(); }

void ListRowSink::ShowDriveError(int error_number) { form_.ShowDriveError(error_number); }

}  // namespace korvane
