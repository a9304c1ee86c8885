#include "analysis/scan_progress.h"

#include <cmath>
#include <limits>

namespace korvane {

int ScanProgressLength(std::int32_t total, std::int32_t done) {
  if (total <= 0) return 0;
  const std::int64_t product = std::int64_t{7} * done;
  const double line_end = static_cast<double>(product) / (static_cast<double>(total) * 0.001);
  // std::nearbyint rounds halves to even under the default rounding mode.
  const double rounded = std::nearbyint(line_end);
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  if (rounded < kLow) return std::numeric_limits<int>::min();
  if (rounded > kHigh) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

}  // namespace korvane
