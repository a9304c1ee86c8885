#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

// Writes all of `bytes`, going on after signals. False with errno set when it could not; a
// file system that takes nothing counts as full (ENOSPC).
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

struct ReadResult {
  std::size_t bytes = 0;  // read before the end, a full buffer or an error
  bool ok = true;         // false on a read error, with errno set
};

// Reads until `into` is full or the file ends, going on after signals.
ReadResult ReadUpTo(int fd, std::span<std::uint8_t> into);

}  // namespace korvane
