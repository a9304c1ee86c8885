#pragma once

#include <cstdint>
#include <vector>

#include "analysis/byte_search.h"
#include "analysis/screenshot_kind.h"
#include "platform/progress_observer.h"

namespace korvane {

struct ScreenshotsFound {
  ScreenshotKind kind = ScreenshotKind::kNone;
  std::vector<std::int32_t> offsets;  // 1-based data starts, ascending
};

// Runs the five screenshot passes over `bytes` from `search_start` (0: no pass looks at
// anything). The first pass that finds a screenshot decides the kind; later passes then do not
// run. Shows each pass's phase and the progress line; hides the line after every pass.
ScreenshotsFound LocateScreenshots(ByteView bytes, std::int32_t search_start,
                                   ProgressObserver& observer);

}  // namespace korvane
