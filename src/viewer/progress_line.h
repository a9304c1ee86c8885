#pragma once

#include <cstdint>

namespace korvane {

// The progress line's length in twips when a step has gone all the way.
inline constexpr int kProgressFullTwips = 7000;

// The line for `done` of `total`: 7 * done / (total * 0.001) twips, halves to the even
// neighbour, so kProgressFullTwips when done = total; below 0 for a `done` below 0. A total of
// 0 or less gives 0.
int ProgressTwips(std::int64_t done, std::int64_t total);

}  // namespace korvane
