#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/package_buffer.h"
#include "platform/progress_observer.h"

namespace korvane {

// Screenshot encodings, by the code the locator records.
enum ScreenshotKindCode : int {
  kNoScreenshot = 0,
  kDxt1Wide = 1,   // DXT1 512 x 256
  kDxtSquare = 2,  // DXT data of a 256 x 256 picture
  kDxt3Wide = 3,   // DXT3 512 x 256
  kRawWide = 4,    // raw pixels 512 x 256
  kRawSquare = 5,  // raw pixels 256 x 256
};

// Everything one scan of a map package found. The export driver owns it and hands the buffer,
// kind and offsets to the screenshot writers.
struct MapScan {
  PackageBuffer package_buffer;
  std::string title;
  std::string author;
  std::string game;  // the game label as shown (after the table / file-name fallback)
  std::string music;
  std::int32_t search_start = 1;  // S: 1-based; 0 when no screenshot pass may look
  int screenshot_kind = kNoScreenshot;
  std::vector<std::int32_t> screenshot_offsets;  // 1-based positions, ascending

  bool HasScreenshots() const { return !screenshot_offsets.empty(); }
};

// Loads the package at `path` whole and scans it. `map_file_name` is the package's file name
// (for example "DM-Abc.ut2"), used only by the game label's fallback.
MapScan ScanMapPackage(const std::string& path, const std::string& map_file_name,
                       ProgressObserver& observer);

// The same scan over bytes already in memory (tests, benchmarks).
MapScan ScanMapPackage(PackageBuffer buffer, const std::string& map_file_name,
                       ProgressObserver& observer);

// Bytes below 32 or above 129 become spaces; then leading and trailing spaces go.
std::string CleanText(std::string text);

}  // namespace korvane
