#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace korvane {

// The bytes of the regular file at `path` (links followed), read to its real end. Fails (the
// path and why) when it cannot be opened or read, is not a regular file (a pipe is turned away,
// never waited on; a device is never read: EISDIR or EINVAL), or holds more than `limit` bytes
// ("larger than 4 MiB").
Result<std::vector<std::uint8_t>> ReadRegularFile(
    const std::string& path, std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace korvane
