#include "package/package_summary.h"

#include "package/byte_cursor.h"
#include "package/level_fields.h"
#include "package/package_tables.h"
#include "package/screenshot_resolver.h"

namespace korvane::package {

PackageSummary ReadPackageSummary(ByteSource& source, const WantsPicture& wants) {
  PackageSummary summary;
  PackageTables tables;
  try {
    tables = PackageTables::Read(source);
  } catch (const PackageCutShort& error) {
    summary.errors.push_back(std::string(error.what()) + " (the file is cut short)");
    summary.cut_short = true;
    return summary;
  } catch (const PackageError& error) {
    summary.errors.push_back(error.what());
    return summary;
  }
  summary.tables_read = true;
  summary.package_version = tables.header().version;
  summary.licensee_version = tables.header().licensee_version;

  // LevelSummary holds the effective values; LevelInfo adds the game type and the music, and
  // stands in for all of it in a map without a summary.
  const std::int32_t level_summary = tables.FindExportOfClass("LevelSummary");
  const std::int32_t level_info = tables.FindExportOfClass("LevelInfo");
  if (level_summary == 0 && level_info == 0) {
    summary.errors.push_back("no LevelSummary or LevelInfo object");
    return summary;
  }
  summary.level_found = true;
  LevelFields fields;
  if (level_info != 0) fields = ReadLevelFields(source, tables, level_info, summary.errors);
  if (level_summary != 0) {
    LevelFields from_summary = ReadLevelFields(source, tables, level_summary, summary.errors);
    from_summary.game_type = std::move(fields.game_type);
    from_summary.music = std::move(fields.music);
    fields = std::move(from_summary);
  }
  summary.title = std::move(fields.title);
  summary.author = std::move(fields.author);
  summary.description = std::move(fields.description);
  summary.players_min = fields.players_min;
  summary.players_max = fields.players_max;
  summary.game_type = std::move(fields.game_type);
  summary.music = std::move(fields.music);
  summary.screenshots =
      ResolveScreenshots(source, tables, fields.screenshot, wants, summary.errors);
  return summary;
}

PackageSummary ReadPackageSummary(const std::string& path) {
  const Result<std::unique_ptr<FileByteSource>> source = FileByteSource::Open(path);
  if (!source) {
    PackageSummary summary;
    summary.errors.push_back("cannot open: " + source.error().Reason());
    return summary;
  }
  return ReadPackageSummary(**source);
}

}  // namespace korvane::package
