#pragma once

#include <string_view>

namespace korvane::cli {

// Names a failed input on stderr as "korvane-cli: PATH: PROBLEM". Both go through TerminalPath,
// since a problem may quote a path too, so no name can stir the terminal there either.
void ReportProblem(std::string_view path, std::string_view problem);

}  // namespace korvane::cli
