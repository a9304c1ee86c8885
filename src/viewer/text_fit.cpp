#include "viewer/text_fit.h"

#include <QTextLayout>
#include <algorithm>

namespace korvane {

QStringList WrapName(const QString& name, const QFont& font, int width) {
  QTextLayout layout(name, font);
  QTextOption wrapping;
  wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrapping);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1, width));
    lines.push_back(name.mid(line.textStart(), line.textLength()));
  }
  layout.endLayout();
  return lines;
}

namespace {

QString Joined(const QStringList& lines) {
  QStringList trimmed;
  for (const QString& line : lines) trimmed.push_back(line.trimmed());
  return trimmed.join(QLatin1Char('\n'));
}

}  // namespace

QString FitToLines(const QString& text, const QFont& font, int width, int lines) {
  lines = std::max(1, lines);
  QStringList wrapped = WrapName(text, font, width);
  if (wrapped.size() <= lines) return Joined(wrapped);
  // The most characters that still fit, kept around a "…" in the middle with slightly more of
  // the end, found by halving: each try lays out the whole text again.
  const auto shortened = [&](qsizetype kept) {
    const qsizetype head = kept / 2;
    return text.left(head) + QChar(0x2026) + text.right(kept - head);
  };
  qsizetype fits = 0;                 // "…" alone
  qsizetype too_many = text.size();  // the whole text did not fit
  while (too_many - fits > 1) {
    const qsizetype kept = fits + (too_many - fits) / 2;
    if (WrapName(shortened(kept), font, width).size() <= lines) {
      fits = kept;
    } else {
      too_many = kept;
    }
  }
  return Joined(WrapName(shortened(fits), font, width));
}

}  // namespace korvane
