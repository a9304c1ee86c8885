#include "platform/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

namespace korvane {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

ReadResult ReadUpTo(int fd, std::span<std::uint8_t> into) {
  ReadResult result;
  while (result.bytes < into.size()) {
    const ssize_t n = ::read(fd, into.data() + result.bytes, into.size() - result.bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.ok = false;
      break;
    }
    if (n == 0) break;
    result.bytes += static_cast<std::size_t>(n);
  }
  return result;
}

}  // namespace korvane
