#pragma once

#include <string_view>

#include "platform/progress_observer.h"

namespace korvane {

// The first line of the status while a package is loaded and scanned.
inline constexpr std::string_view kPleaseWait = "Please Wait ...";

// Phase names of the scan, shown under kPleaseWait.
inline constexpr std::string_view kPhaseMapInfo = "Search Map Info";
inline constexpr std::string_view kPhaseMusic = "Search Music - OGG";

// Shows a two-line status text, then gives the window a chance to paint it.
inline void ShowStatus(ProgressObserver& observer, std::string_view first,
                       std::string_view second) {
  observer.SetStatus(first, second);
  observer.ProcessEvents();
}

// Shows kPleaseWait over the phase name and lets the window paint it.
inline void ShowScanPhase(ProgressObserver& observer, std::string_view phase) {
  ShowStatus(observer, kPleaseWait, phase);
}

}  // namespace korvane
