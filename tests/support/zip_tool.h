#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <string>

namespace korvane::fixtures {

// Whether the zip program is there to make archives as players get them.
inline bool HasZipTool() { return !QStandardPaths::findExecutable("zip").isEmpty(); }

// Zips everything under `folder` (hidden names too, paths relative to it) into `zip` with the
// zip program; empty when that worked, else what went wrong.
inline std::string ZipFolder(const std::string& folder, const std::string& zip) {
  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(folder));
  tool.start("zip", {"-qr", QString::fromStdString(zip), "."});
  if (!tool.waitForFinished(60000)) return "zip did not finish";
  if (tool.exitCode() != 0) return tool.readAllStandardError().toStdString();
  return "";
}

}  // namespace korvane::fixtures
