#include "platform/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "platform/descriptor_io.h"
#include "platform/unique_fd.h"

namespace korvane {

namespace {

// "larger than 4 MiB": the limit in whole mebibytes when it is some, else in bytes.
Failure LargerThan(const std::string& path, std::size_t limit) {
  constexpr std::size_t kMebibyte = std::size_t{1} << 20;
  const std::string size = limit % kMebibyte == 0 ? std::to_string(limit / kMebibyte) + " MiB"
                                                  : std::to_string(limit) + " bytes";
  return FailureBecause({}, path, "larger than " + size);
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t limit) {
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return FailureFromErrno({}, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return FailureFromErrno({}, path);
  if (!S_ISREG(st.st_mode)) {
    return FailureWithCause({}, path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > limit) return LargerThan(path, limit);
  // Read to the real end, whatever the size said: the file may change meanwhile. One byte past
  // the limit tells a file that grew beyond it.
  const std::size_t most = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  std::vector<std::uint8_t> bytes;
  std::size_t filled = 0;
  bytes.resize(std::min(size + 1, most));  // one more byte sees the end
  for (;;) {
    const ReadResult read = ReadUpTo(fd.get(), std::span(bytes).subspan(filled));
    if (!read.ok) return FailureFromErrno({}, path);
    filled += read.bytes;
    if (filled < bytes.size()) break;  // the end
    if (bytes.size() >= most) return LargerThan(path, limit);
    bytes.resize(std::min(bytes.size() * 2, most));
  }
  if (filled > limit) return LargerThan(path, limit);
  bytes.resize(filled);
  return bytes;
}

}  // namespace korvane
