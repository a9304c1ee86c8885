#pragma once

#include <string>

namespace korvane::cli {

// Why `path` cannot be taken as a map package, or the empty text when it can: it must be a
// file that can be read and that starts with the package tag C1 83 2A 9E. The scan itself
// would read any file and find nothing, so this is what tells a user the file is the wrong one.
std::string PackageProblem(const std::string& path);

// Names `path` and its problem on stderr when it has one; true when it did.
bool ReportPackageProblem(const std::string& path);

}  // namespace korvane::cli
