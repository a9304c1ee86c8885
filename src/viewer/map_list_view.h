#pragma once

#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <array>
#include <string>

#include "browser/listing_table.h"
#include "viewer/grid_item_delegate.h"

namespace korvane {

// The folder list: one row model shown in one of four views. Large icons, small icons and the
// list use a QListView; the report view is a QTreeView with the four columns. Positions are
// 1-based like the rows of a listing; 0 means "no row".
class MapListView : public QWidget {
  Q_OBJECT

 public:
  enum View { kLargeIcon = 0, kSmallIcon = 1, kList = 2, kReport = 3 };
  static constexpr int kColumnCount = 4;
  // Beside the four: whether the row's map will load, filled in as it is known.
  static constexpr int kNeedsColumn = kColumnCount;

  explicit MapListView(QWidget* parent = nullptr);

  void SetView(int view);
  int CurrentViewIndex() const { return view_; }
  QAbstractItemView* CurrentView() const;
  QListView* IconView() const { return icon_view_; }
  QTreeView* ReportView() const { return report_view_; }

  // Column widths of the report view, in pixels, and the headings; `needs_width` for the
  // column beside them.
  void SetColumns(const std::array<int, kColumnCount>& widths, int needs_width);
  // The room the list has beyond its default width: the Needs column shows once it fits (at the
  // default size the four columns stand as ever), and the names take the rest, grown or given
  // back by the change, so that a width the user dragged is kept.
  void UseExtraWidth(int pixels);

  // Inserts a row at `position` (1 to RowCount() + 1) with its text, its three sub-items
  // (size, game version, date) and its icon code for both icon sizes.
  void InsertRow(int position, const ListingRow& row);
  void RemoveRow(int position);
  void Clear();
  int RowCount() const;
  QString RowText(int position) const;
  // The row's name as the file system spells it (the text shown may differ when the name is
  // not valid UTF-8).
  std::string RowName(int position) const;
  // Sub-item 1 size, 2 game version, 3 date.
  QString SubItem(int position, int sub_item) const;
  int RowIcon(int position) const;
  // The row's cell in the Needs column: a short word, and the whole story as its tooltip.
  void SetRowNeeds(int position, const QString& word, const QString& detail);

  // Every cell of the row shows `text` as its tooltip, as written.
  void SetRowToolTip(int position, const QString& text);

  void SelectRow(int position);
  int SelectedRow() const;

  // Return or keypad Enter, Backspace or Alt+Up pressed in a view: said as RowEntered or
  // UpRequested instead of being handled as a key; true when the key was taken so. Its
  // release then says nothing either: the list it was meant for is gone.
  bool TakeKey(const QKeyEvent& event);
  bool TakeRelease(const QKeyEvent& event);

  // The hourglass while a folder is listed, the arrow otherwise.
  void SetBusy(bool busy);
  bool Busy() const { return busy_; }

 signals:
  void RowDoubleClicked();
  // A left click on a row.
  void RowClicked();
  // A key let go (auto-repeat aside), after the view has handled it.
  void KeyReleased();
  // A key that types a character was pressed, after the view has handled it (moving to a row
  // whose text starts with it).
  void KeyTyped();
  void RightButtonReleased(const QPoint& global_position);
  // Return or keypad Enter on the selected row.
  void RowEntered();
  // Backspace or Alt+Up.
  void UpRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QAbstractItemView* view);
  // Sizes the icon views' grid for the view shown and the names listed.
  void FitIconGrid();

  QStandardItemModel model_;
  std::array<QIcon, kIconArchive + 1> icons_;  // by icon code; code 0 has no picture
  QStackedWidget* stack_;
  QListView* icon_view_;
  QTreeView* report_view_;
  int view_ = kReport;
  bool busy_ = false;
  QAbstractItemDelegate* large_icon_delegate_;
  GridItemDelegate* list_delegate_;
  int taken_key_ = 0;     // a key whose press was taken, until it is let go
  int longest_name_ = 0;  // pixels, of the names listed since the list was last cleared
  int needs_width_ = 0;
  int name_extra_ = 0;  // what the name column was given of the extra width
};

}  // namespace korvane
