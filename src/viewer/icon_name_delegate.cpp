#include "viewer/icon_name_delegate.h"

#include "viewer/text_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace korvane {

namespace {

QRect TextArea(const QStyleOptionViewItem& option) {
  return option.rect.adjusted(IconNameDelegate::kGap,
                              option.decorationSize.height() + 2 * IconNameDelegate::kGap,
                              -IconNameDelegate::kGap, -IconNameDelegate::kGap);
}

}  // namespace

namespace {

// An item's height with room for `lines` lines of name.
int ItemHeight(const QStyleOptionViewItem& option, int lines) {
  return option.decorationSize.height() + 3 * IconNameDelegate::kGap +
         lines * option.fontMetrics.lineSpacing();
}

}  // namespace

int IconNameDelegate::WholeHeight(const QStyleOptionViewItem& option, const QString& name) {
  return ItemHeight(option,
                    static_cast<int>(WrapName(name, option.font, TextArea(option).width()).size()));
}

QSize IconNameDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& /*index*/) const {
  return {width_, ItemHeight(option, lines_)};
}

void IconNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString name = item.text;
  const bool selected = (item.state & QStyle::State_Selected) != 0;
  // The style draws the icon alone; the name and its highlight are drawn here.
  item.text.clear();
  item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

  const QRect area = TextArea(item);
  const QFontMetrics& metrics = item.fontMetrics;
  const int fitting = std::max(1, area.height() / metrics.lineSpacing());
  QStringList lines = WrapName(name, item.font, area.width());
  if (lines.size() > fitting) {
    const QString rest = QStringList(lines.mid(fitting - 1)).join(QString());
    lines = lines.mid(0, fitting - 1);
    lines.push_back(metrics.elidedText(rest, Qt::ElideRight, area.width()));
  }
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const QRect text(area.left() + (area.width() - widest) / 2, area.top(), widest,
                   static_cast<int>(lines.size()) * metrics.lineSpacing());

  painter->save();
  if (selected) painter->fillRect(text.adjusted(-1, 0, 1, 0), item.palette.highlight());
  painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(item.font);
  for (int k = 0; k < lines.size(); ++k) {
    painter->drawText(QRect(area.left(), area.top() + k * metrics.lineSpacing(), area.width(),
                            metrics.lineSpacing()),
                      Qt::AlignHCenter | Qt::AlignVCenter, lines[k]);
  }
  painter->restore();
}

}  // namespace korvane
