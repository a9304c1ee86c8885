#include "catalog/entry_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "analysis/game_label.h"
#include "catalog/catalog_entry.h"
#include "catalog/png_file.h"
#include "platform/json_text.h"

namespace korvane::catalog {

namespace {

constexpr int kThumbWidth = 256;
constexpr int kThumbHeight = 128;

}  // namespace

JsonObject WriteEntry(const EntryPlace& place, const package::PackageSummary& summary,
                      const std::string& out) {
  std::vector<std::string> errors = summary.errors;
  std::vector<std::string> shots;
  for (std::size_t i = 0; i < summary.screenshots.size(); ++i) {
    const std::optional<package::Picture>& picture = summary.screenshots[i].picture;
    if (!picture) continue;
    const std::string name = ShotName(place.id, i);
    if (WritePng(out + name, RowsOf(*picture), PictureKind::kDecodedScreenshot)) {
      shots.push_back(name);
    } else {
      errors.push_back("cannot write " + name + ": " + std::strerror(errno));
    }
  }
  std::string thumb = "null";
  const auto first = std::ranges::find_if(
      summary.screenshots, [](const auto& shot) { return shot.picture.has_value(); });
  if (first != summary.screenshots.end()) {
    const package::Picture small = FitInside(*first->picture, kThumbWidth, kThumbHeight);
    const std::string name = ThumbName(place.id);
    if (WritePng(out + name, RowsOf(small), PictureKind::kSmooth)) {
      thumb = JsonString(name);
    } else {
      errors.push_back("cannot write " + name + ": " + std::strerror(errno));
    }
  }
  JsonObject entry;
  entry.Set("id", JsonString(place.id));
  entry.Set("folder", place.folder_json);
  entry.Set("path", place.path_json);
  entry.Set("file", JsonPathString(place.file));
  entry.Set("size", "0");
  entry.Set("mtime", "null");
  entry.Set("hash", "null");
  // The summary's members in its own order, each one as a member of the entry.
  const std::optional<JsonObject> members =
      ParseJsonObject("{" + SummaryJsonMembers(summary) + "}");
  for (const auto& [key, value] : members.value().members) {
    entry.Set(key, value);
    // The window's label beside the class text, so that the page groups as the window does.
    if (key != "game_type") continue;
    entry.Set("game", JsonString(GameLabelOfClass(summary.game_type, place.file_name)));
  }
  entry.Set("shots", JsonStringArray(shots));
  entry.Set("thumb", thumb);
  entry.Set("errors", JsonStringArray(errors));
  return entry;
}

}  // namespace korvane::catalog
