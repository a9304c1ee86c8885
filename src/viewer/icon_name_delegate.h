#pragma once

#include <QStyledItemDelegate>

namespace korvane {

// Draws an item of the large icon view: the icon centred at the top, the name centred below
// it over as many lines as the item's height holds, the last one shortened with "…" when more
// would follow. A selected item drawn in a taller rectangle shows its name whole.
class IconNameDelegate : public QStyledItemDelegate {
 public:
  // Items `width` pixels wide with room for `lines` lines of name.
  IconNameDelegate(int width, int lines, QObject* parent)
      : QStyledItemDelegate(parent), width_(width), lines_(lines) {}

  // Room between the icon, the text and the item's edges.
  static constexpr int kGap = 3;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // Every item alike, so that the view can lay them out without measuring each.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The height an item of this width needs to show the whole name.
  static int WholeHeight(const QStyleOptionViewItem& option, const QString& name);

 private:
  int width_;
  int lines_;
};

}  // namespace korvane
