#pragma once

#include <string.h>  // memmem

#include <cstdint>
#include <cstring>
#include <span>

namespace korvane {

// The scan works on 1-based positions held in 32-bit integers; 0 means "not found". Sums such
// as "hit + 174000" are formed in 64 bits and handed in as the search start.
using ByteView = std::span<const std::uint8_t>;

// The byte at 1-based position `position`, or -1 when there is none.
inline int ByteAt(ByteView bytes, std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(bytes.size())) return -1;
  return bytes[static_cast<std::size_t>(position - 1)];
}

// First position p with from <= p < stop where `pattern` begins (it must fit in `bytes`), or 0.
// A start below 1 counts as 1.
inline std::int32_t FindBetween(ByteView bytes, ByteView pattern, std::int64_t from,
                                std::int64_t stop) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  const auto length = static_cast<std::int64_t>(pattern.size());
  if (from < 1) from = 1;
  if (stop > size - length + 2) stop = size - length + 2;
  if (length == 0 || from >= stop) return 0;
  const std::uint8_t* start = bytes.data() + (from - 1);
  const auto span_length = static_cast<std::size_t>(stop - from + length - 1);
  const void* hit = length == 1 ? std::memchr(start, pattern[0], span_length)
                                : ::memmem(start, span_length, pattern.data(), pattern.size());
  if (hit == nullptr) return 0;
  return static_cast<std::int32_t>(static_cast<const std::uint8_t*>(hit) - bytes.data() + 1);
}

// First position at or after `from` where `pattern` begins, or 0.
inline std::int32_t FindForward(ByteView bytes, ByteView pattern, std::int64_t from) {
  return FindBetween(bytes, pattern, from, static_cast<std::int64_t>(bytes.size()) + 1);
}

inline std::int32_t FindByte(ByteView bytes, std::uint8_t value, std::int64_t from) {
  return FindForward(bytes, ByteView(&value, 1), from);
}

}  // namespace korvane
