#include <cstdio>

#include "cli_commands.h"

namespace korvane::cli {

int RunExport(const std::vector<std::string>&, const char*) {
  std::fputs("korvane-cli: export is not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace korvane::cli
