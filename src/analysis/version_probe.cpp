#include "analysis/version_probe.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvane {

std::optional<std::uint8_t> ReadFifthByte(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::uint8_t header[5];
  const ssize_t n = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (n < 0) return std::nullopt;
  return FifthByte(std::span(header, static_cast<std::size_t>(n)));
}

}  // namespace korvane
