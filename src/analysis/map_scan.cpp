#include "analysis/map_scan.h"

#include <algorithm>
#include <limits>

#include "analysis/game_label.h"
#include "analysis/info_scan.h"
#include "analysis/screenshot_locator.h"
#include "platform/file_exists.h"

namespace korvane {

namespace {

// Positions are 32-bit; the scan looks at no more of a package than they can reach, with room
// for the few bytes a step may add to a position.
constexpr std::size_t kMaxScanned = std::numeric_limits<std::int32_t>::max() - 16;

void BeginScan(ProgressObserver& observer) {
  observer.ScanStarted();
  observer.ProcessEvents();
}

MapScan ScanLoaded(PackageBuffer buffer, const std::string& map_file_name,
                   ProgressObserver& observer) {
  MapScan scan;
  scan.package_buffer = std::move(buffer);
  const ByteView bytes =
      scan.package_buffer.bytes().first(std::min(scan.package_buffer.size(), kMaxScanned));

  MapInfo info = ScanMapInfo(bytes, observer);
  scan.title = std::move(info.title);
  scan.author = std::move(info.author);
  scan.music = std::move(info.music);
  scan.game = GameLabel(info.game, map_file_name);
  scan.search_start = info.search_start;

  ScreenshotsFound found = LocateScreenshots(bytes, scan.search_start, observer);
  scan.screenshot_kind = found.kind;
  scan.screenshot_offsets = std::move(found.offsets);
  observer.SetStatusText("");
  return scan;
}

}  // namespace

MapScan ScanMapPackage(const std::string& path, const std::string& map_file_name,
                       ProgressObserver& observer) {
  BeginScan(observer);
  PackageBuffer buffer = FileExists(path) ? PackageBuffer::Load(path) : PackageBuffer();
  return ScanLoaded(std::move(buffer), map_file_name, observer);
}

MapScan ScanMapPackage(PackageBuffer buffer, const std::string& map_file_name,
                       ProgressObserver& observer) {
  BeginScan(observer);
  return ScanLoaded(std::move(buffer), map_file_name, observer);
}

}  // namespace korvane
