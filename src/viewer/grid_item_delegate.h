#pragma once

#include <QStyledItemDelegate>

namespace korvane {

// Draws an item of the small icon and list views as the standard delegate does, in an item
// as large as the grid cell. The view measures one item for all of them (uniform sizes), so
// every item must say the same size, wide enough for the longest name.
class GridItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetSize(const QSize& size) { size_ = size; }
  QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                 const QModelIndex& /*index*/) const override {
    return size_;
  }

 private:
  QSize size_;
};

}  // namespace korvane
