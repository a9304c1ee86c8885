#include "analysis/map_scan.h"

#include <algorithm>

#include "analysis/game_label.h"
#include "analysis/info_scan.h"
#include "analysis/screenshot_locator.h"
#include "platform/file_exists.h"

namespace korvane {

void BeginMapScan(ProgressObserver& observer) {
  observer.ScanStarted();
  observer.ProcessEvents();
}

Result<PackageBuffer> LoadMapPackage(const std::string& path) {
  if (!FileExists(path)) return PackageBuffer();
  return PackageBuffer::Load(path);
}

MapScan ScanLoadedPackage(Result<PackageBuffer> loaded, const std::string& map_file_name,
                          ProgressObserver& observer) {
  MapScan scan =
      ScanBegunPackage(loaded ? std::move(*loaded) : PackageBuffer(), map_file_name, observer);
  if (!loaded) scan.load_failure = loaded.error();
  return scan;
}

MapScan ScanBegunPackage(PackageBuffer buffer, const std::string& map_file_name,
                         ProgressObserver& observer) {
  MapScan scan;
  scan.package_buffer = std::move(buffer);
  const ByteView bytes =
      scan.package_buffer.bytes().first(std::min(scan.package_buffer.size(), kMaxPackageBytes));

  MapInfo info = ScanMapInfo(bytes, observer);
  scan.title = std::move(info.title);
  scan.author = std::move(info.author);
  scan.music = std::move(info.music);
  scan.game = GameLabel(info.game, map_file_name);
  scan.search_start = info.search_start;

  ScreenshotsFound found = LocateScreenshots(bytes, scan.search_start, observer);
  scan.screenshot_kind = found.kind;
  scan.screenshot_offsets = std::move(found.offsets);
  observer.ClearStatus();
  return scan;
}

MapScan ScanMapPackage(const std::string& path, const std::string& map_file_name,
                       ProgressObserver& observer) {
  BeginMapScan(observer);
  return ScanLoadedPackage(LoadMapPackage(path), map_file_name, observer);
}

MapScan ScanMapPackage(PackageBuffer buffer, const std::string& map_file_name,
                       ProgressObserver& observer) {
  BeginMapScan(observer);
  return ScanBegunPackage(std::move(buffer), map_file_name, observer);
}

}  // namespace korvane
