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
  // Drop one more character at a time from the middle, keeping slightly more of the end.
  for (qsizetype kept = text.size() - 1; kept > 0; --kept) {
    const qsizetype head = kept / 2;
    const QString candidate = text.left(head) + QChar(0x2026) + text.right(kept - head);
    wrapped = WrapName(candidate, font, width);
    if (wrapped.size() <= lines) return Joined(wrapped);
  }
  return QString(QChar(0x2026));
}

}  // namespace korvane
