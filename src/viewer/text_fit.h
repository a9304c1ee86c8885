#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace korvane {

// The lines of a name in a narrow space: broken between words where it can and anywhere inside
// a word too long for the width, as the old controls did. Joined, the lines are the name.
QStringList WrapName(const QString& name, const QFont& font, int width);

// `text` on at most `lines` lines of `width` pixels, the lines joined by "\n". A text that
// needs more loses characters from its middle, replaced by "…": the end of a path is the part
// that tells paths apart.
QString FitToLines(const QString& text, const QFont& font, int width, int lines);

}  // namespace korvane
