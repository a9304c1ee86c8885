#pragma once

#include <string>
#include <vector>

#include "install/install_plan.h"
#include "install/uninstall.h"

namespace korvane::cli {

// The plan of an install: each source, then a line per file saying what happens to it.
std::string PlanText(const std::vector<install::SourcePlan>& plan);

// A line per file an uninstall looked at.
std::string UninstallText(const std::vector<install::UninstallStep>& steps);

// Names on stderr each file of the game at `root` that an uninstall had to leave, and why.
void ReportUninstallProblems(const std::string& root,
                             const std::vector<install::UninstallStep>& steps);

}  // namespace korvane::cli
