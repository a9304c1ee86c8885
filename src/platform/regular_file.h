#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The bytes of the regular file at `path` (links followed), read to its real end. Nothing when
// it cannot be opened or read, is not a regular file (a pipe is turned away, never waited on; a
// device is never read), or holds more than `limit` bytes. Except for the limit, errno then
// says why (EISDIR or EINVAL for a folder or another kind of file).
std::optional<std::vector<std::uint8_t>> ReadRegularFile(
    const std::string& path, std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace korvane
