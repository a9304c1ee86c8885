#pragma once

#include "browser/row_sink.h"

namespace korvane {

class Form1;

// The window's list as the listings see it: rows go in through the window's DodajWpis, listing
// errors to its error box.
class ListRowSink : public RowSink {
 public:
  explicit ListRowSink(Form1& form) : form_(form) {}

  int RowCount() const override;
  void AppendRow(const ListingRow& row) override;
  void RemoveRow(int position) override;
  void ClearRows() override;
  void ShowDriveError(int error_number) override;

 private:
  Form1& form_;
};

}  // namespace korvane
