#include "catalog/entry_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/game_label.h"
#include "catalog/catalog_json.h"
#include "catalog/png_file.h"
#include "platform/json_text.h"

namespace korvane::catalog {

namespace {

constexpr int kThumbWidth = 256;
constexpr int kThumbHeight = 128;

// The failure as the entry tells it: the picture by its name in the catalogue.
Failure Below(Failure failure, const std::string& name) {
  failure.path = name;
  return failure;
}

}  // namespace

CatalogEntry WriteEntry(const EntryPlace& place, const package::PackageSummary& summary,
                        const std::string& out) {
  std::vector<std::string> errors = summary.errors;
  std::vector<std::string> shots;
  for (std::size_t i = 0; i < summary.screenshots.size(); ++i) {
    const std::optional<package::Picture>& picture = summary.screenshots[i].picture;
    if (!picture) continue;
    const std::string name = ShotName(place.id, i);
    if (const Status written =
            WritePng(out + name, RowsOf(*picture), PictureKind::kDecodedScreenshot)) {
      shots.push_back(name);
    } else {
      errors.push_back(Below(written.error(), name).Text());
    }
  }
  std::string thumb = "null";
  const auto first = std::ranges::find_if(
      summary.screenshots, [](const auto& shot) { return shot.picture.has_value(); });
  if (first != summary.screenshots.end()) {
    const package::Picture small = FitInside(*first->picture, kThumbWidth, kThumbHeight);
    const std::string name = ThumbName(place.id);
    if (const Status written = WritePng(out + name, RowsOf(small), PictureKind::kSmooth)) {
      thumb = JsonString(name);
    } else {
      errors.push_back(Below(written.error(), name).Text());
    }
  }
  CatalogEntry entry;
  entry.id = JsonString(place.id);
  entry.folder = place.folder_json;
  entry.path = place.path_json;
  entry.file = JsonPathString(place.file);
  SummaryJsonValues values = SummaryValuesOf(summary);
  entry.package_version = std::move(values.package_version);
  entry.licensee_version = std::move(values.licensee_version);
  entry.title = std::move(values.title);
  entry.author = std::move(values.author);
  entry.description = std::move(values.description);
  entry.players_min = std::move(values.players_min);
  entry.players_max = std::move(values.players_max);
  entry.game_type = std::move(values.game_type);
  // The window's label beside the class text, so that the page groups as the window does.
  entry.game = JsonString(GameLabelOfClass(summary.game_type, place.file_name));
  entry.music = std::move(values.music);
  entry.screenshots = std::move(values.screenshots);
  entry.shots = JsonStringArray(shots);
  entry.thumb = thumb;
  entry.errors = JsonStringArray(errors);
  return entry;
}

}  // namespace korvane::catalog
