#include "platform/file_exists.h"

#include <sys/stat.h>

#include "platform/unique_fd.h"

namespace korvane {

bool FileExists(const std::string& path) {
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  const UniqueFd fd = OpenForReading(path);
  struct stat st {};
  return fd && ::fstat(fd.get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace korvane
