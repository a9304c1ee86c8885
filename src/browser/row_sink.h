#pragma once

#include <vector>

#include "browser/listing_table.h"

namespace korvane {

// The list a listing is shown in. The window implements it with its list control; the
// command line and tests collect the rows.
class RowSink {
 public:
  virtual ~RowSink() = default;

  virtual int RowCount() const = 0;
  // Adds `row` after the last one; its icon code picks both its large and its small picture.
  virtual void AppendRow(const ListingRow& row) = 0;
  // Removes the row at the 1-based `position`; a position outside the list removes none.
  virtual void RemoveRow(int position) = 0;
  virtual void ClearRows() = 0;
  // A folder could not be listed; the window shows DriveErrorMessage(error_number).
  virtual void ShowDriveError(int error_number) = 0;
};

// A RowSink that keeps the rows and the reported errors.
class RowCollector : public RowSink {
 public:
  int RowCount() const override { return static_cast<int>(rows.size()); }
  void AppendRow(const ListingRow& row) override { rows.push_back(row); }
  void RemoveRow(int position) override;
  void ClearRows() override { rows.clear(); }
  void ShowDriveError(int error_number) override { errors.push_back(error_number); }

  std::vector<ListingRow> rows;
  std::vector<int> errors;
};

}  // namespace korvane
