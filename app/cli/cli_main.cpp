#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_commands.h"

namespace {

int Usage() {
  std::fputs(
      "usage: korvane-cli info [--json] PACKAGE...\n"
      "       korvane-cli export [--cache DIR] PACKAGE...\n"
      "       korvane-cli list [--filter PREFIX] [--json] FOLDER\n",
      stderr);
  return korvane::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "info") return korvane::cli::RunInfo(args);
  if (command == "export") return korvane::cli::RunExport(args, argv[0]);
  if (command == "list") return korvane::cli::RunList(args);
  return Usage();
}
