#include "cache/map_reading.h"

#include <array>

#include "analysis/game_label.h"
#include "analysis/info_scan.h"
#include "analysis/text_helpers.h"
#include "package/byte_source.h"
#include "package/package_summary.h"
#include "package/package_text.h"

namespace korvane {

namespace {

// A table text in the cache's 8-bit form; a line break must not split the info file's line.
std::string CacheText(const std::string& text) { return TrimSpaces(package::TextTo8Bit(text)); }

std::vector<MapScreenshot> ScannedScreenshots(const MapScan& scan) {
  std::vector<MapScreenshot> screenshots;
  for (const std::int32_t start : scan.screenshot_offsets) {
    MapScreenshot screenshot;
    screenshot.kind = scan.screenshot_kind;
    screenshot.start = start;
    screenshot.position = start;
    screenshots.push_back(std::move(screenshot));
  }
  return screenshots;
}

MapReading ReadBegun(PackageBuffer buffer, const std::string& map_file_name,
                     ProgressObserver& observer, MapReader reader) {
  const auto bytes = buffer.bytes().first(std::min(buffer.size(), kMaxPackageBytes));
  package::PackageSummary summary;
  if (reader == MapReader::kTablesFirst) {
    package::MemoryByteSource source(bytes);
    summary = package::ReadPackageSummary(source, CacheNeedsPicture);
  }
  MapReading reading;
  if (!summary.tables_read || !summary.level_found) {
    if (summary.cut_short) reading.cut_short = summary.errors.front();
    reading.scan = ScanBegunPackage(std::move(buffer), map_file_name, observer);
    reading.screenshots = ScannedScreenshots(reading.scan);
    return reading;
  }
  reading.from_tables = true;
  MapScan& scan = reading.scan;
  scan.title = CacheText(summary.title);
  scan.author = CacheText(summary.author);
  if (!summary.game_type.empty()) scan.game = GameLabelOfClass(summary.game_type, map_file_name);
  scan.music = CacheText(summary.music);
  // A field the tables leave empty is the scan's to guess.
  std::array<std::string*, 4> fields = {&scan.title, &scan.author, &scan.game, &scan.music};
  if (std::ranges::any_of(fields, [](const std::string* text) { return text->empty(); })) {
    MapInfo info = ScanMapInfo(bytes, observer);
    info.game = GameLabel(info.game, map_file_name);
    const std::array<std::string*, 4> guesses = {&info.title, &info.author, &info.game,
                                                 &info.music};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i]->empty()) *fields[i] = std::move(*guesses[i]);
    }
  }
  reading.screenshots = CacheScreenshots(summary.screenshots, bytes.size());
  scan.package_buffer = std::move(buffer);
  observer.ClearStatus();
  return reading;
}

}  // namespace

MapReading ReadMap(const std::string& path, const std::string& map_file_name,
                   ProgressObserver& observer, MapReader reader) {
  BeginMapScan(observer);
  Result<PackageBuffer> loaded = LoadMapPackage(path);
  MapReading reading =
      ReadBegun(loaded ? std::move(*loaded) : PackageBuffer(), map_file_name, observer, reader);
  if (!loaded) reading.scan.load_failure = loaded.error();
  return reading;
}

MapReading ReadMap(PackageBuffer buffer, const std::string& map_file_name,
                   ProgressObserver& observer, MapReader reader) {
  BeginMapScan(observer);
  return ReadBegun(std::move(buffer), map_file_name, observer, reader);
}

}  // namespace korvane
