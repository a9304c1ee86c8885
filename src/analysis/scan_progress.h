#pragma once

#include <cstdint>

#include "platform/progress_observer.h"

namespace korvane {

// Where the progress line ends, in twips: 7 * done / (total * 0.001), halves to the even
// neighbour; 7000 when done = total. The product is taken in 64 bits so that packages beyond
// 306 million bytes still give a sound figure. A total of 0 or less gives 0.
int ScanProgressX(std::int32_t total, std::int32_t done);

// Draws the progress line for `done` of `total`.
inline void ShowScanProgress(ProgressObserver& observer, std::int32_t total, std::int32_t done) {
  observer.ShowProgressLine(ScanProgressX(total, done));
}

}  // namespace korvane
