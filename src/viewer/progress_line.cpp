#include "viewer/progress_line.h"

#include <cmath>
#include <limits>

namespace korvane {

int ProgressTwips(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  const double line_end = 7.0 * static_cast<double>(done) / (static_cast<double>(total) * 0.001);
  // std::nearbyint rounds halves to even under the default rounding mode.
  const double rounded = std::nearbyint(line_end);
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  if (rounded < kLow) return std::numeric_limits<int>::min();
  if (rounded > kHigh) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

}  // namespace korvane
