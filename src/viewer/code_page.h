#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace korvane {

// Map texts are bytes in an 8-bit code page (the info file holds them as found in the
// package); one byte is one character, so every byte is shown and nothing is lost. The scan's
// texts and the cached ones go through here alike, so a map shows the same text both times.
inline QString FromCodePage(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// File names and paths are shown as the platform decodes them, the way Qt opens them again.
inline QString FromFileName(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace korvane
