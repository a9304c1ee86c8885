#pragma once

#include <functional>

#include "browser/row_sink.h"
#include "viewer/map_list_view.h"

namespace korvane {

// Puts the rows of a listing into the window's list; listing errors go to `show_error`.
class ListRowSink : public RowSink {
 public:
  ListRowSink(MapListView& list, std::function<void(int error_number)> show_error)
      : list_(list), show_error_(std::move(show_error)) {}

  int RowCount() const override { return list_.RowCount(); }
  void DodajWpis(int nr, const std::string& nazwa, const std::string& rozmiar,
                 const std::string& typ, const std::string& data_utworzenia,
                 int nr_icony) override {
    list_.InsertRow(nr, ListingRow{nazwa, typ, rozmiar, data_utworzenia, nr_icony});
  }
  void RemoveRow(int nr) override { list_.RemoveRow(nr); }
  void ClearRows() override { list_.Clear(); }
  void ShowDriveError(int error_number) override { show_error_(error_number); }

 private:
  MapListView& list_;
  std::function<void(int)> show_error_;
};

}  // namespace korvane
