#include "catalog/page_data.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "platform/json_text.h"

namespace korvane::catalog {

namespace {

// A column of JSON values, written as one array.
class Column {
 public:
  void Add(std::string_view value) {
    if (!text_.empty()) text_ += ',';
    text_ += value;
  }
  std::string Json() const { return "[" + text_ + "]"; }

 private:
  std::string text_;
};

// The maps that have a value, keyed by their index.
class Sparse {
 public:
  void Add(std::size_t index, std::string_view value) {
    if (!text_.empty()) text_ += ',';
    text_ += '"' + std::to_string(index) + "\":";
    text_ += value;
  }
  std::string Json() const { return "{" + text_ + "}"; }

 private:
  std::string text_;
};

// Each distinct JSON text once, numbered in the order first met.
class Table {
 public:
  std::size_t IndexOf(const std::string& value) {
    const auto [found, added] = indices_.emplace(value, indices_.size());
    if (added) column_.Add(value);
    return found->second;
  }
  std::string Json() const { return column_.Json(); }

 private:
  std::map<std::string, std::size_t, std::less<>> indices_;
  Column column_;
};

// "2026-12-13T17:09:44.123456789Z" as whole seconds since 1970, or null.
std::string Seconds(const std::string& mtime) {
  const std::optional<std::string> text = JsonStringText(mtime);
  std::tm parts{};
  char zone = 0;
  if (!text ||
      std::sscanf(text->c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon,
                  &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone) != 7) {
    return "null";
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  return std::to_string(::timegm(&parts));
}

// The indices i of the entry's shots/<id>_<i>.png: how many when they are 0, 1, ..., else
// their list.
std::string ShotIndices(const std::string& id, const std::string& shots) {
  const std::string prefix = "shots/" + JsonStringText(id).value_or("") + "_";
  std::vector<std::string> indices;
  bool counting = true;
  for (const std::string& name : JsonStringList(shots)) {
    if (!name.starts_with(prefix) || !name.ends_with(".png")) continue;
    indices.push_back(name.substr(prefix.size(), name.size() - prefix.size() - 4));
    counting = counting && indices.back() == std::to_string(indices.size() - 1);
  }
  if (counting) return std::to_string(indices.size());
  Column list;
  for (const std::string& index : indices) list.Add(index);
  return list.Json();
}

// Whether `file` is the folder and "/" and the path, as the page puts them together.
bool IsJoined(const std::string& folder, const std::string& path, const std::string& file) {
  if (folder.size() < 2 || path.size() < 2) return false;
  std::string joined = folder.substr(0, folder.size() - 1);
  if (!joined.ends_with('/')) joined += '/';
  return file == joined + path.substr(1);
}

// A dependency's status as the page codes it, after its name's index times 8.
int StatusCode(const std::string& status, const std::string* where) {
  const std::optional<std::string> text = JsonStringText(status);
  const std::optional<std::string> place = where ? JsonStringText(*where) : std::nullopt;
  if (text == "found") {
    return place == "collection" ? 2 : place == "cache" ? 1 : place == "archive" ? 7 : 0;
  }
  if (text == "stock") return 3;
  if (text == "partial") return 4;
  if (text == "unreadable") return 5;
  return 6;
}

// What the page shows of a map's dependencies: how many the game or any install meets, then
// the others, each its name and status, with the file that provides it (or, for a missing one,
// the file that usually would) when there is one.
struct PageNeeds {
  Table names;
  Table files;
  Column complete;
  std::vector<bool> is_complete;  // of each map, for which copy stands for the others
  Sparse lists;
  Sparse music_missing;

  void Add(std::size_t index, const std::string& needs) {
    const std::optional<JsonObject> object = ParseJsonObject(needs);
    const std::string* packages = object ? object->Find("packages") : nullptr;
    is_complete.push_back(packages != nullptr && *object->Find("complete") == "true");
    if (packages == nullptr) {
      complete.Add("null");
      return;
    }
    complete.Add(is_complete.back() ? "1" : "0");
    std::size_t met = 0;
    std::string others;  // ",<code>" each
    for (const std::string_view element :
         JsonArrayElements(*packages).value_or(std::vector<std::string_view>{})) {
      const std::optional<JsonObject> package = ParseJsonObject(element);
      if (!package) continue;
      const int status = StatusCode(*package->Find("status"), package->Find("where"));
      if (status == 0 || status == 1 || status == 3) {
        ++met;
        continue;
      }
      const std::string code = std::to_string(names.IndexOf(*package->Find("name")) * 8 + status);
      const std::string* path = package->Find("path");
      const std::string* usual = package->Find("usual_file");
      if (path == nullptr && usual != nullptr && *usual != "\"\"") path = usual;
      others += "," + (path ? "[" + code + "," + std::to_string(files.IndexOf(*path)) + "]" : code);
    }
    lists.Add(index, "[" + std::to_string(met) + others + "]");
    const std::optional<JsonObject> music = ParseJsonObject(*object->Find("music"));
    const std::string* music_status = music ? music->Find("status") : nullptr;
    const std::string* song = music ? music->Find("song") : nullptr;
    if (music_status && *music_status == "\"missing\"") {
      music_missing.Add(index, song ? *song : "\"\"");
    }
  }
};

// The maps that are copies of one package (one "map_hash"), keyed by the one that stands for
// them: the first complete copy, else the first; its list holds the others, in catalogue order.
std::string Copies(std::span<const CatalogEntry* const> entries,
                   const std::vector<bool>& is_complete) {
  std::map<std::string_view, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]->map_hash != "null") groups[entries[i]->map_hash].push_back(i);
  }
  std::map<std::size_t, std::string> lists;  // by the first copy, so the text keeps one order
  for (const auto& [hash, copies] : groups) {
    if (copies.size() < 2) continue;
    const auto complete =
        std::ranges::find_if(copies, [&](std::size_t i) { return is_complete[i]; });
    const std::size_t shown = complete != copies.end() ? *complete : copies.front();
    Column others;
    for (const std::size_t i : copies) {
      if (i != shown) others.Add(std::to_string(i));
    }
    lists[copies.front()] = "\"" + std::to_string(shown) + "\":" + others.Json();
  }
  std::string text;
  for (const auto& [first, list] : lists) text += (text.empty() ? "" : ",") + list;
  return "{" + text + "}";
}

}  // namespace

std::string PageData(std::string_view generated, std::span<const CatalogEntry* const> entries) {
  const std::string none = "null";
  Table folders, games, game_types;
  Column id, folder, path, size, mtime, title, author, players_min, players_max, game, game_type,
      shots, thumb;
  Sparse file, description, errors;
  PageNeeds needs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CatalogEntry& entry = *entries[i];
    id.Add(entry.id);
    folder.Add(std::to_string(folders.IndexOf(entry.folder)));
    path.Add(entry.path);
    if (!IsJoined(entry.folder, entry.path, entry.file)) file.Add(i, entry.file);
    size.Add(entry.size);
    mtime.Add(Seconds(entry.mtime));
    title.Add(entry.title);
    author.Add(entry.author);
    if (entry.description != "\"\"") description.Add(i, entry.description);
    players_min.Add(entry.players_min);
    players_max.Add(entry.players_max);
    game.Add(std::to_string(games.IndexOf(entry.game)));
    game_type.Add(std::to_string(game_types.IndexOf(entry.game_type)));
    shots.Add(ShotIndices(entry.id, entry.shots));
    thumb.Add(entry.thumb == none ? "0" : "1");
    if (entry.errors != "[]") errors.Add(i, entry.errors);
    needs.Add(i, entry.needs.value_or(none));
  }
  return "{\"format\":2,\"generated\":" + JsonString(generated) +
         ",\n\"folders\":" + folders.Json() + ",\n\"games\":" + games.Json() +
         ",\n\"game_types\":" + game_types.Json() + ",\n\"id\":" + id.Json() +
         ",\n\"folder\":" + folder.Json() + ",\n\"path\":" + path.Json() +
         ",\n\"size\":" + size.Json() + ",\n\"mtime\":" + mtime.Json() +
         ",\n\"title\":" + title.Json() + ",\n\"author\":" + author.Json() +
         ",\n\"players_min\":" + players_min.Json() + ",\n\"players_max\":" + players_max.Json() +
         ",\n\"game\":" + game.Json() + ",\n\"game_type\":" + game_type.Json() +
         ",\n\"shots\":" + shots.Json() + ",\n\"thumb\":" + thumb.Json() +
         ",\n\"file\":" + file.Json() + ",\n\"description\":" + description.Json() +
         ",\n\"errors\":" + errors.Json() + ",\n\"complete\":" + needs.complete.Json() +
         ",\n\"dependencies\":" + needs.names.Json() + ",\n\"providers\":" + needs.files.Json() +
         ",\n\"needs\":" + needs.lists.Json() +
         ",\n\"music_missing\":" + needs.music_missing.Json() +
         ",\n\"copies\":" + Copies(entries, needs.is_complete) + "}";
}

std::string PageScript(std::string_view generated, std::span<const CatalogEntry* const> entries) {
  const std::string data = PageData(generated, entries);
  std::string script =
      "window.KORVANE_CATALOG = (function (source) {\n"
      "  return JSON.parse(source.slice(source.indexOf(\"/*\") + 2, source.lastIndexOf(\"*/\")));\n"
      "})(String(function () {/*";
  script.reserve(script.size() + data.size() + 16);
  // "*/" is only ever inside a JSON string, where "\/" means "/".
  for (std::size_t from = 0;;) {
    const std::size_t end = data.find("*/", from);
    script.append(data, from, end == std::string::npos ? std::string::npos : end - from);
    if (end == std::string::npos) break;
    script += "*\\/";
    from = end + 2;
  }
  return script + "*/}));\n";
}

}  // namespace korvane::catalog
