#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace korvane::fixtures {

// The folder of the running test program, where the build also puts the programs and the
// cross-fade library; it needs no application object.
inline QString ProgramFolder() {
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

}  // namespace korvane::fixtures
