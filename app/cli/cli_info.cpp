#include <cstdio>

#include "cli_commands.h"

namespace korvane::cli {

int RunInfo(const std::vector<std::string>&) {
  std::fputs("korvane-cli: info is not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace korvane::cli
