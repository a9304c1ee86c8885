#pragma once

#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace korvane::fixtures {

// The command-line program, which the build puts beside the test programs.
QString CliPath();

struct CliRun {
  int status;  // exit status; -1 when the program crashed or did not finish in a minute
  std::string out;
  std::string err;
};

// Runs korvane-cli with `args` and waits for it.
CliRun RunCli(const QStringList& args);

// The same with these variables set in its environment (HOME, WINEPREFIX ...).
CliRun RunCli(const QStringList& args, const std::vector<std::pair<QString, QString>>& environment);

}  // namespace korvane::fixtures
