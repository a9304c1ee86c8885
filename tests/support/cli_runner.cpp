#include "support/cli_runner.h"

#include <QProcess>

#include "support/program_folder.h"

namespace korvane::fixtures {

QString CliPath() { return ProgramFolder() + "/korvane-cli"; }

CliRun RunCli(const QStringList& args) {
  QProcess process;
  process.start(CliPath(), args);
  const bool finished = process.waitForFinished(60000);
  return {finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

}  // namespace korvane::fixtures
