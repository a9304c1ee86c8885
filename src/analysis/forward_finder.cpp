#include "analysis/forward_finder.h"

#include <algorithm>
#include <cstring>

#include "analysis/byte_sample.h"

namespace korvane {

namespace {

// memchr wins while its hits are far apart: one in 128 bytes or rarer in the sample. Every
// 64 candidates the search checks that they are still more than 32 bytes apart on average.
constexpr std::uint32_t kRareEnough = 128;
constexpr std::size_t kDenseCheck = 64;
constexpr std::size_t kDenseGap = 32;

}  // namespace

ForwardFinder::ForwardFinder(ByteView bytes, std::vector<std::uint8_t> pattern)
    : bytes_(bytes), pattern_(std::move(pattern)), none_from_(LastStart() + 1) {
  const ByteSample sample(bytes_);
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < pattern_.size(); ++i) {
    if (sample.counts[pattern_[i]] < sample.counts[pattern_[rarest]]) rarest = i;
  }
  if (!pattern_.empty() && sample.counts[pattern_[rarest]] * kRareEnough <= sample.total) {
    rare_index_ = static_cast<int>(rarest);
  }
}

std::int32_t ForwardFinder::Search(std::int64_t from, std::int64_t stop) const {
  if (rare_index_ < 0) return FindBetween(bytes_, ByteView(pattern_), from, stop);
  if (from < 1) from = 1;
  stop = std::min(stop, LastStart() + 1);
  if (from >= stop) return 0;
  // Indexes of the rare byte for the starts from..stop-1.
  const std::uint8_t* data = bytes_.data();
  const auto offset = static_cast<std::size_t>(rare_index_);
  std::size_t index = static_cast<std::size_t>(from - 1) + offset;
  const std::size_t end = static_cast<std::size_t>(stop - 1) + offset;
  const std::size_t first = index;
  for (std::size_t candidates = 1; index < end; ++candidates) {
    // The byte was rare in the sample but is not here: memchr would stop at every other byte.
    if (candidates % kDenseCheck == 0 && index - first < candidates * kDenseGap) {
      return FindBetween(bytes_, ByteView(pattern_), static_cast<std::int64_t>(index - offset) + 1,
                         stop);
    }
    const void* hit = std::memchr(data + index, pattern_[offset], end - index);
    if (hit == nullptr) return 0;
    const auto found = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    const std::size_t start = found - offset;
    if (std::memcmp(data + start, pattern_.data(), pattern_.size()) == 0) {
      return static_cast<std::int32_t>(start + 1);
    }
    index = found + 1;
  }
  return 0;
}

std::int32_t ForwardFinder::Find(std::int64_t from) {
  if (from < 1) from = 1;
  if (from >= none_from_) return 0;
  if (known_hit_ > 0 && from >= known_from_ && from <= known_hit_) return known_hit_;

  // Search only up to where the memory takes over.
  const bool before_known = known_hit_ > 0 && from < known_from_;
  const std::int64_t stop = before_known ? known_from_ : none_from_;
  const std::int32_t hit = Search(from, stop);
  if (hit != 0) {
    known_from_ = from;
    known_hit_ = hit;
    return hit;
  }
  if (before_known) {
    known_from_ = from;
    return known_hit_;
  }
  none_from_ = from;
  return 0;
}

}  // namespace korvane
