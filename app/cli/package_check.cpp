#include "cli/package_check.h"

#include <unistd.h>

#include <cstdint>

#include "cli/problem_line.h"
#include "package/package_tables.h"
#include "platform/file_exists.h"
#include "platform/little_endian.h"
#include "platform/unique_fd.h"

namespace korvane::cli {

std::string PackageProblem(const std::string& path) {
  if (!FileExists(path)) return "cannot read the package";
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return "cannot read the package";
  std::uint8_t start[4];
  const ssize_t n = ::pread(fd.get(), start, sizeof start, 0);
  if (n < 0) return "cannot read the package";
  if (n != sizeof start || ReadLittleEndian(start, 0, 4) != package::kPackageTag) {
    return "not an Unreal package (it does not start with the package tag C1 83 2A 9E)";
  }
  return "";
}

bool ReportPackageProblem(const std::string& path) {
  const std::string problem = PackageProblem(path);
  if (problem.empty()) return false;
  ReportProblem(path, problem);
  return true;
}

}  // namespace korvane::cli
