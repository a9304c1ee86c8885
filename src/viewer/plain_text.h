#pragma once

#include <QString>

namespace korvane {

// A tooltip is always guessed to be rich text when it looks like markup, and a package, a file
// name or a cache file may hold anything: the text goes in escaped, in one unbroken paragraph
// that keeps its spaces and line breaks, so it shows as written and nothing in it is loaded.
inline QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return text;  // no tooltip at all
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

}  // namespace korvane
