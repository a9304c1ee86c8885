#include <cstdio>

#include "cli_commands.h"

namespace korvane::cli {

int RunList(const std::vector<std::string>&) {
  std::fputs("korvane-cli: list is not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace korvane::cli
