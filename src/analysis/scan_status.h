#pragma once

#include <string>
#include <string_view>

#include "platform/progress_observer.h"

namespace korvane {

// Phase names of the scan, shown under "Please Wait ...".
inline constexpr std::string_view kPhaseMapInfo = "Search Map Info";
inline constexpr std::string_view kPhaseMusic = "Search Music - OGG";

// Shows "Please Wait ..." over the phase name and lets the window paint it.
inline void ShowScanPhase(ProgressObserver& observer, std::string_view phase) {
  observer.SetStatusText("Please Wait ...\r\n" + std::string(phase));
  observer.ProcessEvents();
}

}  // namespace korvane
