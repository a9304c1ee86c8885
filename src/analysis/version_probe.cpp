#include "analysis/version_probe.h"

#include <unistd.h>

#include "platform/unique_fd.h"

namespace korvane {

std::optional<std::uint8_t> ReadFifthByte(const std::string& path) {
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return std::nullopt;
  std::uint8_t header[5];
  const ssize_t n = ::pread(fd.get(), header, sizeof header, 0);
  if (n < 0) return std::nullopt;
  return FifthByte(std::span(header, static_cast<std::size_t>(n)));
}

}  // namespace korvane
