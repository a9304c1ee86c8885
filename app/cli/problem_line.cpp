#include "cli/problem_line.h"

#include <cstdio>
#include <string>

#include "cli/json_text.h"

namespace korvane::cli {

void ReportProblem(std::string_view path, std::string_view problem) {
  const std::string line = "korvane-cli: " + TerminalPath(path) + ": " + TerminalPath(problem);
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace korvane::cli
