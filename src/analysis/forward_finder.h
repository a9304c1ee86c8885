#pragma once

#include <cstdint>
#include <vector>

#include "analysis/byte_search.h"

namespace korvane {

// Forward searches for one pattern that remember what they learnt. The screenshot passes ask
// for an end mark from a start that keeps moving forward, and again from the top in the next
// pass; with the memory no part of the buffer is searched twice for a mark that is not there,
// and a mark already found is handed out again without a search.
class ForwardFinder {
 public:
  ForwardFinder(ByteView bytes, std::vector<std::uint8_t> pattern);

  // First position at or after `from` where the pattern begins, or 0.
  std::int32_t Find(std::int64_t from);

 private:
  // First start in [from, stop), by memmem or by memchr on the pattern's rarest byte.
  std::int32_t Search(std::int64_t from, std::int64_t stop) const;
  std::int64_t LastStart() const {
    return static_cast<std::int64_t>(bytes_.size()) - static_cast<std::int64_t>(pattern_.size()) +
           1;
  }

  ByteView bytes_;
  std::vector<std::uint8_t> pattern_;
  // Where in the pattern its rarest byte sits, when that byte is rare enough in the buffer for
  // memchr to beat memmem; -1 otherwise.
  int rare_index_ = -1;
  // Known: no occurrence begins at or after none_from_.
  std::int64_t none_from_;
  // Known: the first occurrence at or after known_from_ is known_hit_ (when known_hit_ > 0).
  std::int64_t known_from_ = 0;
  std::int32_t known_hit_ = 0;
};

}  // namespace korvane
