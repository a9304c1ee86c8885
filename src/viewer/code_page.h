#pragma once

#include <QString>
#include <string>

namespace korvane {

// Map texts are bytes in an 8-bit code page (the info file holds them as found in the
// package); one byte is one character, so every byte is shown and nothing is lost.
inline QString FromCodePage(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace korvane
