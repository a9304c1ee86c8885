#pragma once

#include <QString>

namespace korvane {

inline constexpr char kProgramTitle[] = "Korvane";
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 1;
inline constexpr char kAuthorName[] = "Tamberlin";

// "Korvane v0.1 by Tamberlin": the main window's caption when no map is open.
inline QString BaseCaption() {
  return QStringLiteral("%1 v%2.%3 by %4")
      .arg(QLatin1String(kProgramTitle))
      .arg(kVersionMajor)
      .arg(kVersionMinor)
      .arg(QLatin1String(kAuthorName));
}

// "Version 0.1", as the splash shows it.
inline QString VersionText() {
  return QStringLiteral("Version %1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

}  // namespace korvane
