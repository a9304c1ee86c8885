#pragma once

#include <array>
#include <cmath>

namespace korvane {

// Widths of the list's four columns (name, size, game version, date) in twips, from the list's
// own width in twips: half, a quarter, 15 % and 16 % of the width less 950.
inline std::array<double, 4> ColumnWidthsTwips(double list_width_twips) {
  const int x = static_cast<int>(std::lround(list_width_twips - 350)) - 600;
  return {x * 0.5, x * 0.25, x * 0.15, x * 0.16};
}

}  // namespace korvane
