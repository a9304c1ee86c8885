#include "platform/shell_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvane {

std::string ShellFolder(const std::string& name) {
  QStandardPaths::StandardLocation location;
  if (name == "Desktop") {
    location = QStandardPaths::DesktopLocation;
  } else if (name == "Personal") {
    location = QStandardPaths::DocumentsLocation;
  } else {
    return {};
  }
  const QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty() || !QFileInfo(path).isDir()) return {};
  return QDir::cleanPath(path).toStdString();
}

}  // namespace korvane
