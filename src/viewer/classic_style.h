#pragma once

#include <QProxyStyle>

namespace korvane {

// The look of the old list and menu controls where this system's style differs: list cells
// with narrow text padding, so the date fits the column it was sized for, and menu entries that
// show a check mark on the chosen entry only instead of an empty box on every other one.
class ClassicStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// A style for `widget` alone, owned by it.
void UseClassicStyle(QWidget* widget);

}  // namespace korvane
