#pragma once

#include <QStringList>
#include <string>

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

}  // namespace korvane::fixtures
