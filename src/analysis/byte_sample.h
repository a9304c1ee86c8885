#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "analysis/byte_search.h"

namespace korvane {

// How often each byte value turns up in a few short stretches spread over a buffer: enough to
// tell which byte of a pattern is rare, at the cost of a few dozen cache lines.
struct ByteSample {
  explicit ByteSample(ByteView bytes) {
    constexpr std::size_t kStretches = 64;
    constexpr std::size_t kStretch = 64;
    const std::size_t step = std::max<std::size_t>(bytes.size() / kStretches, kStretch);
    for (std::size_t start = 0; start < bytes.size(); start += step) {
      const std::size_t end = std::min(start + kStretch, bytes.size());
      for (std::size_t i = start; i < end; ++i) ++counts[bytes[i]];
      total += static_cast<std::uint32_t>(end - start);
    }
  }

  std::array<std::uint32_t, 256> counts{};
  std::uint32_t total = 0;
};

}  // namespace korvane
