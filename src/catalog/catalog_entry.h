#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_json.h"
#include "platform/failure.h"

namespace korvane::catalog {

// The names this program gives a package's pictures: "shots/<id>_<index>.png" and
// "thumbs/<id>.png". No other name of a catalog.json is ever opened, written or removed.
std::string ShotName(std::string_view id, std::size_t index);
std::string ThumbName(std::string_view id);

// Whether a file name in shots/ (thumbs/) has the form of those names.
bool IsShotFileName(std::string_view name);
bool IsThumbFileName(std::string_view name);

// One map of catalog.json, its members in the order a run writes them. Each holds the JSON
// text of its value: an entry taken over from the last run is written again byte for byte,
// and JSON spells one text in several ways (escapes), so decoding and encoding it again could
// change an entry a run keeps.
struct CatalogEntry {
  std::string id = "\"\"";  // a JSON string of the form PackageIds gives
  std::string folder = "\"\"";
  std::string path = "\"\"";  // below the folder; "<archive>//<member>" for a map in an archive
  std::string file = "\"\"";
  std::string size = "0";
  std::string mtime = "null";
  std::string hash = "null";
  // XXH64 of the map package's own bytes: its file's, or in an archive its member's. Copies
  // of one map (loose, zipped, compressed) share it, which is how the page shows them as one.
  std::string map_hash = "null";
  // The members of `summary --json`, "game" after "game_type".
  std::string package_version = "0";
  std::string licensee_version = "0";
  std::string title = "\"\"";
  std::string author = "\"\"";
  std::string description = "\"\"";
  std::string players_min = "0";
  std::string players_max = "0";
  std::string game_type = "\"\"";
  std::string game = "\"\"";
  std::string music = "\"\"";
  std::string screenshots = "[]";  // [{"name":..,"format":..,"width":..,"height":..}, ...]
  std::string shots = "[]";        // ["shots/<id>_<i>.png", ...]
  std::string thumb = "null";
  std::string errors = "[]";
  // The map's dependencies as CatalogNeeds writes them; none in an entry of a catalogue older
  // than the check, or of a package that could not be opened.
  std::optional<std::string> needs;

  // {"id":...,...}, the members above in their order.
  std::string ToJson() const;

  // An entry of an earlier catalog.json, taken over only when it is exactly what a run writes:
  // these members in this order ("needs" may be missing), each of its kind and strict JSON, an
  // id of the form PackageIds gives and picture names formed from that id.
  static Result<CatalogEntry> FromJson(const JsonObject& entry);
  static Result<CatalogEntry> FromJson(std::string_view json);

  std::string Id() const;                     // the id itself
  std::vector<std::string> Pictures() const;  // "shots/..." and "thumbs/..."
  std::vector<std::string> Errors() const;
};

}  // namespace korvane::catalog
