#pragma once

#include <string>
#include <vector>

namespace korvane::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Each command gets the arguments after its own name and returns the exit status.
int RunInfo(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args, const char* argv0);
int RunList(const std::vector<std::string>& args);

}  // namespace korvane::cli
