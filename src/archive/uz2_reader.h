#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "package/byte_source.h"

namespace korvane::archive {

inline constexpr std::uint32_t kUz2MaxChunkBytes = 32768;

// Whether `head` starts like a UZ2: a first chunk whose sizes are possible and whose bytes
// begin with a zlib header.
bool LooksLikeUz2(std::span<const std::uint8_t> head);

// The size the chunks' headers add up to; an error when a chunk is not whole or states more
// than a chunk may hold.
struct Uz2Layout {
  std::uint64_t inflated_size = 0;
  std::string error;
};
Uz2Layout ReadUz2Layout(package::ByteSource& source);

struct Uz2Result {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when every chunk inflated to exactly its stated size
};
// Inflates every chunk; the layout must have been read without error.
Uz2Result InflateUz2(package::ByteSource& source, const Uz2Layout& layout);

}  // namespace korvane::archive
