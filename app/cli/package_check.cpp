#include "cli/package_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "cli/problem_line.h"
#include "package/package_tables.h"
#include "platform/failure.h"
#include "platform/file_exists.h"
#include "platform/little_endian.h"
#include "platform/unique_fd.h"

namespace korvane::cli {

namespace {

constexpr char kCannotRead[] = "cannot read the package";

// With the cause where one is known, so that a folder or a mistyped name is told as such.
std::string CannotRead(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::string(kCannotRead) + ": " + SystemErrorText(errno);
  }
  if (S_ISDIR(status.st_mode)) return std::string(kCannotRead) + ": is a folder";
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return std::string(kCannotRead) + ": " + SystemErrorText(errno);
  return kCannotRead;
}

}  // namespace

std::string PackageProblem(const std::string& path) {
  if (!FileExists(path)) return CannotRead(path);
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return CannotRead(path);
  std::uint8_t start[4];
  const ssize_t n = ::pread(fd.get(), start, sizeof start, 0);
  if (n < 0) return std::string(kCannotRead) + ": " + SystemErrorText(errno);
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
