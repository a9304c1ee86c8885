#include "analysis/forward_finder.h"

namespace korvane {

std::int32_t ForwardFinder::Find(std::int64_t from) {
  if (from < 1) from = 1;
  if (from >= none_from_) return 0;
  if (known_hit_ > 0 && from >= known_from_ && from <= known_hit_) return known_hit_;

  // Search only up to where the memory takes over.
  const bool before_known = known_hit_ > 0 && from < known_from_;
  const std::int64_t stop = before_known ? known_from_ : none_from_;
  const std::int32_t hit = FindBetween(bytes_, ByteView(pattern_), from, stop);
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
