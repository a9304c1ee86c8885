#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/package_buffer.h"
#include "analysis/screenshot_kind.h"
#include "platform/failure.h"
#include "platform/progress_observer.h"

namespace korvane {

// Everything one scan of a map package found. The export driver owns it and hands the buffer,
// kind and offsets to the screenshot writers.
struct MapScan {
  PackageBuffer package_buffer;
  std::string title;
  std::string author;
  std::string game;  // the game label as shown (after the table / file-name fallback)
  std::string music;
  std::int32_t search_start = 1;  // 1-based; 0 when no screenshot pass may look
  ScreenshotKind screenshot_kind = ScreenshotKind::kNone;
  std::vector<std::int32_t> screenshot_offsets;  // 1-based positions, ascending
  // Set when the package could not be loaded (too large for the memory at hand): the scan
  // then found nothing, which says nothing about the package.
  std::optional<Failure> load_failure;

  bool HasScreenshots() const { return !screenshot_offsets.empty(); }
};

// Loads the package at `path` whole and scans it. `map_file_name` is the package's file name
// (for example "DM-Abc.ut2"), used only by the game label's fallback.
MapScan ScanMapPackage(const std::string& path, const std::string& map_file_name,
                       ProgressObserver& observer);

// The same scan over bytes already in memory (tests, benchmarks).
MapScan ScanMapPackage(PackageBuffer buffer, const std::string& map_file_name,
                       ProgressObserver& observer);

// The scan's steps for a reader that loads the package itself and may scan it after all:
// tell the observer that a map is being read, load the package as the scan does (an empty
// buffer for a missing file; a failure when it does not fit in memory), scan it.
void BeginMapScan(ProgressObserver& observer);
Result<PackageBuffer> LoadMapPackage(const std::string& path);
// Scans the package loaded, or notes why it could not be.
MapScan ScanLoadedPackage(Result<PackageBuffer> loaded, const std::string& map_file_name,
                          ProgressObserver& observer);
MapScan ScanBegunPackage(PackageBuffer buffer, const std::string& map_file_name,
                         ProgressObserver& observer);

// Bytes below 32 or above 129 become spaces; then leading and trailing spaces go.
std::string CleanText(std::string text);

}  // namespace korvane
