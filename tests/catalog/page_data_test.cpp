#include "catalog/page_data.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_json.h"

namespace korvane::catalog {
namespace {

CatalogEntry Entry(const std::map<std::string, std::string>& values) {
  CatalogEntry entry;
  const std::pair<const char*, std::string CatalogEntry::*> members[] = {
      {"id", &CatalogEntry::id},
      {"folder", &CatalogEntry::folder},
      {"path", &CatalogEntry::path},
      {"file", &CatalogEntry::file},
      {"size", &CatalogEntry::size},
      {"mtime", &CatalogEntry::mtime},
      {"hash", &CatalogEntry::hash},
      {"title", &CatalogEntry::title},
      {"author", &CatalogEntry::author},
      {"description", &CatalogEntry::description},
      {"players_min", &CatalogEntry::players_min},
      {"players_max", &CatalogEntry::players_max},
      {"game_type", &CatalogEntry::game_type},
      {"game", &CatalogEntry::game},
      {"shots", &CatalogEntry::shots},
      {"thumb", &CatalogEntry::thumb},
      {"errors", &CatalogEntry::errors}};
  for (const auto& [key, member] : members) entry.*member = values.at(key);
  if (values.contains("needs")) entry.needs = values.at("needs");
  if (values.contains("map_hash")) entry.map_hash = values.at("map_hash");
  return entry;
}

// A plain map of one package, with `changes` made to it.
CatalogEntry PlainEntry(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> values = {{"id", R"("DM-A-0123abcd")"},
                                               {"folder", R"("/maps")"},
                                               {"path", R"("DM-A.ut2")"},
                                               {"file", R"("/maps/DM-A.ut2")"},
                                               {"size", "1"},
                                               {"mtime", "null"},
                                               {"hash", "null"},
                                               {"title", R"("")"},
                                               {"author", R"("")"},
                                               {"description", R"("")"},
                                               {"players_min", "0"},
                                               {"players_max", "0"},
                                               {"game_type", R"("")"},
                                               {"game", R"("")"},
                                               {"shots", "[]"},
                                               {"thumb", "null"},
                                               {"errors", "[]"}};
  for (const auto& [key, value] : changes) values[key] = value;
  return Entry(values);
}

// One column per field, each distinct folder and game once, the long or rare fields only for
// the maps that have them, picture names reduced to what the id does not say.
TEST(PageDataTest, MapsAsColumns) {
  const CatalogEntry plain = Entry({
      {"id", R"("DM-A-0123abcd")"},
      {"folder", R"("/maps")"},
      {"path", R"("a/DM-A.ut2")"},
      {"file", R"("/maps/a/DM-A.ut2")"},
      {"size", "1234"},
      {"mtime", R"("2026-12-13T17:09:44.123456789Z")"},
      {"hash", R"("0123456789abcdef")"},
      {"title", R"("A \"quoted\" <b>title</b>")"},
      {"author", R"("Ann")"},
      {"description", R"("")"},
      {"players_min", "2"},
      {"players_max", "8"},
      {"game_type", R"("XGame.xCTFGame")"},
      {"game", R"("CTFGame")"},
      {"shots", R"(["shots/DM-A-0123abcd_0.png","shots/DM-A-0123abcd_1.png"])"},
      {"thumb", R"("thumbs/DM-A-0123abcd.png")"},
      {"errors", "[]"},
      {"needs",
       R"({"complete":false,"packages":[)"
       R"({"name":"Engine","status":"stock","needed_by":["DM-A"],"depth":0},)"
       R"({"name":"Tex","status":"found","path":"/g/Textures/Tex.utx","where":"game"},)"
       R"({"name":"Mesh","status":"found","path":"/maps/Mesh.usx","where":"collection"},)"
       R"({"name":"Gone","status":"missing","usual_file":"Sounds/Gone.uax"},)"
       R"({"name":"Half","status":"partial","path":"/maps/Half.utx","where":"collection"},)"
       R"({"name":"Boxed","status":"found","path":"/maps/P.zip//Boxed.usx","where":"archive"}],)"
       R"("music":{"song":"Tune","status":"missing"},"depth_capped":false,"basis":"0"})"},
  });
  const CatalogEntry odd = Entry({
      {"id", R"("CTF-B-89abcdef")"},
      {"folder", R"("/more/")"},
      {"path", R"("CTF-B.ut2")"},
      {"file", R"("/elsewhere/CTF-B.ut2")"},
      {"size", "0"},
      {"mtime", "null"},
      {"hash", "null"},
      {"title", R"("")"},
      {"author", R"("")"},
      {"description", R"("Line one\nline two")"},
      {"players_min", "0"},
      {"players_max", "0"},
      {"game_type", R"("xgame.xctfgame")"},
      {"game", R"("CTFGame")"},
      {"shots", R"(["shots/CTF-B-89abcdef_1.png","shots/CTF-B-89abcdef_3.png"])"},
      {"thumb", "null"},
      {"errors", R"(["cannot write shots/CTF-B-89abcdef_0.png: No space left on device"])"},
      {"needs", "null"},
  });
  const CatalogEntry joined_after_slash = Entry({
      {"id", R"("ONS-C-00000000")"},
      {"folder", R"("/more/")"},
      {"path", R"("ONS-C.ut2")"},
      {"file", R"("/more/ONS-C.ut2")"},
      {"size", "5"},
      {"mtime", R"("1970-01-01T00:00:00Z")"},
      {"hash", "null"},
      {"title", R"("C")"},
      {"author", R"("")"},
      {"description", R"("")"},
      {"players_min", "0"},
      {"players_max", "0"},
      {"game_type", R"("Onslaught.ONSOnslaughtGame")"},
      {"game", R"("ONSOnslaughtGame")"},
      {"shots", "[]"},
      {"thumb", "null"},
      {"errors", "[]"},
  });
  const std::vector<const CatalogEntry*> entries = {&plain, &odd, &joined_after_slash};
  const std::string data = PageData("2026-12-14T00:00:00Z", entries);
  ASSERT_TRUE(IsStrictJson(data)) << data;
  const std::optional<JsonObject> object = ParseJsonObject(data);
  ASSERT_TRUE(object.has_value());

  const std::map<std::string, std::string> expected = {
      {"format", "2"},
      {"generated", R"("2026-12-14T00:00:00Z")"},
      {"folders", R"(["/maps","/more/"])"},
      {"games", R"(["CTFGame","ONSOnslaughtGame"])"},
      {"game_types", R"(["XGame.xCTFGame","xgame.xctfgame","Onslaught.ONSOnslaughtGame"])"},
      {"id", R"(["DM-A-0123abcd","CTF-B-89abcdef","ONS-C-00000000"])"},
      {"folder", "[0,1,1]"},
      {"path", R"(["a/DM-A.ut2","CTF-B.ut2","ONS-C.ut2"])"},
      {"size", "[1234,0,5]"},
      {"mtime", "[1797181784,null,0]"},
      {"title", R"(["A \"quoted\" <b>title</b>","","C"])"},
      {"author", R"(["Ann","",""])"},
      {"players_min", "[2,0,0]"},
      {"players_max", "[8,0,0]"},
      {"game", "[0,0,1]"},
      {"game_type", "[0,1,2]"},
      {"shots", "[2,[1,3],0]"},
      {"thumb", "[1,0,0]"},
      {"file", R"({"1":"/elsewhere/CTF-B.ut2"})"},
      {"description", R"({"1":"Line one\nline two"})"},
      {"errors", R"({"1":["cannot write shots/CTF-B-89abcdef_0.png: No space left on device"]})"},
      // The last map's catalogue is older than the dependency check.
      {"complete", "[0,null,null]"},
      {"dependencies", R"(["Mesh","Gone","Half","Boxed"])"},
      // A missing package with the file it usually is, as deps says it.
      {"providers",
       R"(["/maps/Mesh.usx","Sounds/Gone.uax","/maps/Half.utx","/maps/P.zip//Boxed.usx"])"},
      {"needs", R"({"0":[2,[2,0],[14,1],[20,2],[31,3]]})"},
      {"music_missing", R"({"0":"Tune"})"},
      {"copies", "{}"},
  };
  ASSERT_EQ(object->members.size(), expected.size());
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    ASSERT_NE(object->Find(key), nullptr);
    EXPECT_EQ(*object->Find(key), value);
  }
}

// Maps of one "map_hash" are one card: the first complete copy stands for the others, else the
// first; maps without a hash, or alone with theirs, stand for themselves.
TEST(PageDataTest, CopiesOfOneMapAreKeyedByTheOneShown) {
  const std::string complete = R"({"complete":true,"packages":[],"music":{"song":"","status":)"
                               R"("found"},"depth_capped":false,"basis":"0"})";
  const std::string lacking = R"({"complete":false,"packages":[],"music":{"song":"S","status":)"
                              R"("missing"},"depth_capped":false,"basis":"0"})";
  const struct {
    const char* map_hash;
    std::string needs;
  } maps[] = {
      {R"("1111111111111111")", lacking},   // 0: copies 0, 2, 3: 2 is complete
      {R"("2222222222222222")", complete},  // 1: alone
      {R"("1111111111111111")", complete},  // 2
      {R"("1111111111111111")", "null"},    // 3
      {"null", lacking},                    // 4, 5: unknown, never copies
      {"null", lacking},
      {R"("3333333333333333")", lacking},  // 6, 7: none complete, the first shown
      {R"("3333333333333333")", lacking},
  };
  std::vector<CatalogEntry> entries;
  for (const auto& map : maps) {
    entries.push_back(PlainEntry({{"map_hash", map.map_hash}, {"needs", map.needs}}));
  }
  std::vector<const CatalogEntry*> pointers;
  for (const CatalogEntry& entry : entries) pointers.push_back(&entry);
  const std::optional<JsonObject> object = ParseJsonObject(PageData("t", pointers));
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(*object->Find("copies"), R"({"2":[0,3],"6":[7]})");
  EXPECT_EQ(*object->Find("music_missing"), R"({"0":"S","4":"S","5":"S","6":"S","7":"S"})");
}

TEST(PageDataTest, NoMapsIsEmptyColumns) {
  const std::optional<JsonObject> object = ParseJsonObject(PageData("t", {}));
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(*object->Find("id"), "[]");
  EXPECT_EQ(*object->Find("errors"), "{}");
}

// The page reads its data from a comment: no text may end it early, and every text comes back.
TEST(PageDataTest, ScriptHoldsTheDataInAComment) {
  const std::vector<std::string> titles = {
      R"("it's")",         R"("a */ b")",       R"("**/ and /**/")", R"("back\\slash */")",
      R"("\"quoted\"*/")", "\"line\u2028end\"", R"("two\nlines")",   R"("*/")"};
  std::vector<CatalogEntry> maps;
  for (const std::string& title : titles) {
    maps.push_back(PlainEntry({{"title", title}}));
  }
  std::vector<const CatalogEntry*> entries;
  for (const CatalogEntry& map : maps) entries.push_back(&map);
  const std::string script = PageScript("t", entries);
  const std::string opening = "String(function () {/*";
  const std::size_t from = script.find(opening);
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = script.find("*/", from);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(script.substr(to), "*/}));\n");
  const std::size_t start = from + opening.size();
  const std::optional<JsonObject> data = ParseJsonObject(script.substr(start, to - start));
  ASSERT_TRUE(data.has_value()) << script;
  std::vector<std::string> expected;
  for (const std::string& title : titles) expected.push_back(*JsonStringText(title));
  EXPECT_EQ(JsonStringList(*data->Find("title")), expected);
}

}  // namespace
}  // namespace korvane::catalog
