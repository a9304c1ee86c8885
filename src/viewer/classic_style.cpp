#include "viewer/classic_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace korvane {
namespace {

// Two pixels of text padding a side, as the old report view had.
constexpr int kCellTextMargin = 1;

void DrawCheckMark(QPainter* painter, const QRect& box, const QColor& colour) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, 1.6);
  painter->setPen(pen);
  const QPointF c = QRectF(box).center();
  QPainterPath tick;
  tick.moveTo(c + QPointF(-3.5, 0));
  tick.lineTo(c + QPointF(-1, 2.5));
  tick.lineTo(c + QPointF(3.5, -2.5));
  painter->drawPath(tick);
  painter->restore();
}

}  // namespace

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
  if (metric == PM_FocusFrameHMargin) return kCellTextMargin;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (element != CE_MenuItem || item == nullptr ||
      item->checkType == QStyleOptionMenuItem::NotCheckable) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // The entry drawn as if it had no check box; the column stays reserved by the menu.
  QStyleOptionMenuItem plain = *item;
  plain.checkType = QStyleOptionMenuItem::NotCheckable;
  plain.checked = false;
  QProxyStyle::drawControl(element, &plain, painter, widget);
  if (!item->checked) return;
  const int column = std::max(item->maxIconWidth, item->rect.height());
  const QRect box(item->rect.left(), item->rect.top(), column, item->rect.height());
  const bool selected = (item->state & State_Selected) != 0;
  DrawCheckMark(painter, box,
                item->palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

void UseClassicStyle(QWidget* widget) {
  auto* style = new ClassicStyle(QApplication::style()->name());
  style->setParent(widget);
  widget->setStyle(style);
}

}  // namespace korvane
