#pragma once

#include <string>
#include <vector>

#include "browser/listing_table.h"

namespace korvane {

// The list a listing is shown in. The window implements it with its list control; the
// command line and tests collect the rows.
class RowSink {
 public:
  virtual ~RowSink() = default;

  virtual int RowCount() const = 0;
  // Inserts a row at the 1-based position `nr`, with `nr_icony` as its large and small
  // icon. The listers always append (nr = RowCount() + 1).
  virtual void DodajWpis(int nr, const std::string& nazwa, const std::string& rozmiar,
                         const std::string& typ, const std::string& data_utworzenia,
                         int nr_icony) = 0;
  virtual void RemoveRow(int nr) = 0;
  virtual void ClearRows() = 0;
  // A folder could not be listed; the window shows DriveErrorMessage(error_number).
  virtual void ShowDriveError(int error_number) = 0;
};

// A RowSink that keeps the rows and the reported errors.
class RowCollector : public RowSink {
 public:
  int RowCount() const override { return static_cast<int>(rows.size()); }
  void DodajWpis(int nr, const std::string& nazwa, const std::string& rozmiar,
                 const std::string& typ, const std::string& data_utworzenia, int nr_icony) override;
  void RemoveRow(int nr) override;
  void ClearRows() override { rows.clear(); }
  void ShowDriveError(int error_number) override { errors.push_back(error_number); }

  std::vector<ListingRow> rows;
  std::vector<int> errors;
};

}  // namespace korvane
