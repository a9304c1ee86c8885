#pragma once

#include <cstdint>

#include "platform/progress_observer.h"

namespace korvane {

// The progress of `done` bytes of `total`: 7 * done / (total * 0.001), halves to the even
// neighbour; kProgressFull when done = total. The product is taken in 64 bits so that packages
// beyond 306 million bytes still give a sound figure. A total of 0 or less gives 0.
int ScanProgressLength(std::int32_t total, std::int32_t done);

// Reports the progress of `done` bytes of `total`.
inline void ShowScanProgress(ProgressObserver& observer, std::int32_t total, std::int32_t done) {
  observer.ShowProgress(ScanProgressLength(total, done));
}

}  // namespace korvane
