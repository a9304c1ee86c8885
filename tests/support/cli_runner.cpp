/*
 * Runs the korvane-cli program from the test programs' folder through QProcess, with the given
 * variables laid over the inherited environment. Returns its exit status and its captured output
 * and error text.
 */
#include "support/cli_runner.h"

#include <QProcess>

#include "support/program_folder.h"

namespace korvane::fixtures {

QString CliPath() { return ProgramFolder() + "/korvane-cli"; }

CliRun RunCli(const QStringList& args) { return RunCli(args, {}); }

CliRun RunCli(const QStringList& args,
              const std::vector<std::pair<QString, QString>>& environment) {
  QProcess process;
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  // A given variable replaces an inherited one of the same name.
  for (const auto& [name, value] : environment) variables.insert(name, value);
  process.setProcessEnvironment(variables);
  process.start(CliPath(), args);
  const bool finished = process.waitForFinished(60000);
  return {finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

}  // namespace korvane::fixtures
