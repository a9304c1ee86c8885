#include "cli/package_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/file_exists.h"

namespace korvane::cli {

namespace {

constexpr std::uint8_t kPackageTag[] = {0xC1, 0x83, 0x2A, 0x9E};

}  // namespace

std::string PackageProblem(const std::string& path) {
  if (!FileExists(path)) return "cannot read the package";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "cannot read the package";
  std::uint8_t start[sizeof kPackageTag];
  const ssize_t n = ::pread(fd, start, sizeof start, 0);
  ::close(fd);
  if (n < 0) return "cannot read the package";
  if (n != sizeof start || !std::ranges::equal(start, kPackageTag)) {
    return "not an Unreal package (it does not start with the package tag C1 83 2A 9E)";
  }
  return "";
}

bool ReportPackageProblem(const std::string& path) {
  const std::string problem = PackageProblem(path);
  if (problem.empty()) return false;
  std::fprintf(stderr, "korvane-cli: %s: %s\n", path.c_str(), problem.c_str());
  return true;
}

}  // namespace korvane::cli
