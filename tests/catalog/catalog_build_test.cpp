#include "catalog/catalog_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalog/catalog_json.h"
#include "catalog/content_hash.h"
#include "package/package_summary.h"
#include "platform/case_insensitive_files.h"
#include "support/sample_maps.h"
#include "support/table_package_builder.h"
#include "support/temp_folder.h"

namespace korvane::catalog {
namespace {

// Why the run wrote no catalogue, as the command line shows it; empty when it wrote one.
std::string FatalText(const CatalogReport& report) {
  return report.fatal ? report.fatal->Text() : "";
}

namespace fs = std::filesystem;

class RecordingObserver : public CatalogObserver {
 public:
  void Problem(const std::string& text) override { problems.push_back(text); }
  void Progress(std::size_t done, std::size_t total) override { last = {done, total}; }
  std::vector<std::string> problems;
  std::pair<std::size_t, std::size_t> last{};
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample maps, copies of some of them in a second folder (one under the same name one
// level down), a file that is no package, a package cut short and a link back up.
class CatalogBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.IsValid());
    maps_ = temp_.path() + "maps";
    more_ = temp_.path() + "more";
    out_ = temp_.path() + "out/";
    ASSERT_EQ(fixtures::WriteSampleMaps(QString::fromStdString(maps_)), "");
    fs::create_directories(more_ + "/deep");
    fs::copy_file(maps_ + "/DM-OldTimer.ut2", more_ + "/deep/DM-OldTimer.ut2");
    fs::copy_file(maps_ + "/CTF-GlassHarbor.ut2", more_ + "/CTF-Glass Harbor (v2).UT2");
    temp_.WriteFile("more/DM-Notes.ut2", "not a map\n");
    temp_.WriteFile("more/DM-Cut.ut2", ReadAll(maps_ + "/AS-Stormgate.ut2").substr(0, 300));
    fs::create_directory_symlink("..", more_ + "/deep/up");
  }

  CatalogReport Build(bool force = false) {
    observer_ = {};
    return BuildCatalog({{maps_, more_}, out_, 2, force, {}}, observer_);
  }

  // The entries of catalog.json by their "file".
  std::map<std::string, JsonObject> Entries() const {
    const std::optional<std::vector<JsonObject>> maps =
        ParseCatalogMaps(ReadAll(out_ + "catalog.json"));
    std::map<std::string, JsonObject> entries;
    if (!maps) return entries;
    for (const JsonObject& entry : *maps) entries[*JsonStringText(*entry.Find("file"))] = entry;
    return entries;
  }

  // Whether catalog.js holds the page's form of catalog.json: the same maps in the same order,
  // written at the same time.
  ::testing::AssertionResult PageDataMatches() const {
    const std::string script = ReadAll(out_ + "catalog.js");
    const std::string start = "String(function () {/*";
    const std::string end = "*/}));\n";
    const std::size_t from = script.find(start);
    if (from == std::string::npos || !script.ends_with(end)) {
      return ::testing::AssertionFailure() << "no data in catalog.js";
    }
    const std::string data =
        script.substr(from + start.size(), script.size() - end.size() - from - start.size());
    const std::optional<JsonObject> page = ParseJsonObject(data);
    const std::optional<JsonObject> json = ParseJsonObject(ReadAll(out_ + "catalog.json"));
    if (!IsStrictJson(data) || !page || !json) return ::testing::AssertionFailure() << data;
    std::string ids = "[";
    const std::optional<std::vector<JsonObject>> maps =
        ParseCatalogMaps(ReadAll(out_ + "catalog.json"));
    for (const JsonObject& entry : maps.value()) {
      ids += (ids.size() > 1 ? "," : "") + *entry.Find("id");
    }
    if (*page->Find("id") != ids + "]" || *page->Find("generated") != *json->Find("generated")) {
      return ::testing::AssertionFailure() << *page->Find("id") << " against " << ids << "]";
    }
    return ::testing::AssertionSuccess();
  }

  // Every PNG of the catalogue with its modification time.
  std::map<std::string, std::int64_t> Pictures() const {
    std::map<std::string, std::int64_t> pictures;
    for (const char* folder : {"shots", "thumbs"}) {
      for (const auto& file : fs::directory_iterator(out_ + folder)) {
        struct stat info;
        ::stat(file.path().c_str(), &info);
        pictures[std::string(folder) + "/" + file.path().filename().string()] =
            info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
      }
    }
    return pictures;
  }

  testing::TempFolder temp_;
  std::string maps_, more_, out_;
  RecordingObserver observer_;
};

TEST_F(CatalogBuildTest, EntriesHoldTheSummaryFileFactsAndTheReadersPictures) {
  const CatalogReport report = Build();
  ASSERT_EQ(FatalText(report), "");
  EXPECT_EQ(report.maps, 11u);
  EXPECT_EQ(report.read, 11u);
  EXPECT_EQ(observer_.last, std::make_pair(std::size_t{11}, std::size_t{11}));
  EXPECT_EQ(observer_.problems, std::vector<std::string>{more_ + "/deep/up/: link loop, skipped"});

  const std::map<std::string, JsonObject> entries = Entries();
  ASSERT_EQ(entries.size(), 11u);
  std::set<std::string> ids;
  for (const auto& [file, entry] : entries) {
    SCOPED_TRACE(file);
    const std::string id = *JsonStringText(*entry.Find("id"));
    ids.insert(id);
    const std::string bytes = ReadAll(file);
    EXPECT_EQ(*entry.Find("size"), std::to_string(bytes.size()));
    EXPECT_EQ(*JsonStringText(*entry.Find("hash")), HashText(ContentHash(bytes)));
    const std::string folder = *JsonStringText(*entry.Find("folder"));
    EXPECT_EQ(folder + "/" + *JsonStringText(*entry.Find("path")), file);

    package::PackageSummary summary = package::ReadPackageSummary(file);
    const JsonObject members = ParseJsonObject("{" + SummaryJsonMembers(summary) + "}").value();
    for (const auto& [key, value] : members.members) EXPECT_EQ(*entry.Find(key), value) << key;
    EXPECT_EQ(JsonStringList(*entry.Find("errors")), summary.errors);

    std::vector<std::string> expected_shots;
    for (std::size_t i = 0; i < summary.screenshots.size(); ++i) {
      expected_shots.push_back("shots/" + id + "_" + std::to_string(i) + ".png");
      const package::Picture& picture = summary.screenshots[i].picture.value();
      const QImage png = QImage(QString::fromStdString(out_ + expected_shots.back()))
                             .convertToFormat(QImage::Format_RGBA8888);
      ASSERT_EQ(png.size(), QSize(picture.width, picture.height));
      for (int y = 0; y < png.height(); ++y) {
        ASSERT_EQ(0, std::memcmp(png.constScanLine(y), picture.rgba.data() + y * picture.width * 4,
                                 static_cast<std::size_t>(picture.width) * 4))
            << "row " << y << " of " << expected_shots.back();
      }
    }
    EXPECT_EQ(JsonStringList(*entry.Find("shots")), expected_shots);
    if (summary.screenshots.empty()) {
      EXPECT_EQ(*entry.Find("thumb"), "null");
    } else {
      const QImage thumb(QString::fromStdString(out_ + "thumbs/" + id + ".png"));
      const int width = summary.screenshots[0].width;
      const int height = summary.screenshots[0].height;
      EXPECT_EQ(thumb.size(), width == height ? QSize(128, 128) : QSize(256, 128));
      EXPECT_EQ(*JsonStringText(*entry.Find("thumb")), "thumbs/" + id + ".png");
    }
  }
  EXPECT_EQ(ids.size(), entries.size()) << "ids are unique, same-named maps too";

  EXPECT_EQ(report.failed.size(), 2u);
  EXPECT_EQ(JsonStringList(*entries.at(more_ + "/DM-Notes.ut2").Find("errors")).size(), 1u);
  EXPECT_FALSE(JsonStringList(*entries.at(more_ + "/DM-Cut.ut2").Find("errors")).empty());
  for (const char* name : kCatalogFiles) EXPECT_TRUE(fs::exists(out_ + name)) << name;
  EXPECT_TRUE(PageDataMatches());
}

TEST_F(CatalogBuildTest, LaterRunsRedoOnlyWhatChanged) {
  ASSERT_EQ(FatalText(Build()), "");
  const std::map<std::string, std::int64_t> pictures = Pictures();
  const std::string json = ReadAll(out_ + "catalog.json");

  CatalogReport again = Build();
  EXPECT_EQ(again.read, 0u);
  EXPECT_EQ(again.reused, 11u);
  EXPECT_EQ(again.failed.size(), 2u) << "an unchanged broken package still fails the run";
  EXPECT_EQ(Pictures(), pictures);
  const auto maps_only = [](const std::string& text) { return text.substr(text.find("\"maps\"")); };
  EXPECT_EQ(maps_only(ReadAll(out_ + "catalog.json")), maps_only(json));

  // Touched but the same bytes: reused, with its new time.
  const std::string touched = maps_ + "/DM-KorvaneSunrise.ut2";
  const timespec times[2] = {{0, UTIME_NOW}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, touched.c_str(), times, 0), 0);
  again = Build();
  EXPECT_EQ(again.read, 0u);
  EXPECT_EQ(*Entries().at(touched).Find("mtime"), "\"2001-09-09T01:46:40.000000000Z\"");

  // Other bytes under the old name: read again, pictures of the new contents, none left over.
  const std::string changed = maps_ + "/AS-Stormgate.ut2";
  fs::copy_file(maps_ + "/DM-OldTimer.ut2", changed, fs::copy_options::overwrite_existing);
  again = Build();
  EXPECT_EQ(again.read, 1u);
  const JsonObject stormgate = Entries().at(changed);
  EXPECT_EQ(*JsonStringText(*stormgate.Find("title")), "Old Timer");
  const std::string id = *JsonStringText(*stormgate.Find("id"));
  EXPECT_TRUE(fs::exists(out_ + "shots/" + id + "_0.png"));
  EXPECT_FALSE(fs::exists(out_ + "shots/" + id + "_1.png")) << "the old second shot is gone";

  // Removed: out of the catalogue with its pictures; the rest untouched.
  const std::string removed = maps_ + "/DM-KorvaneSunrise.ut2";
  const std::string removed_id = *JsonStringText(*Entries().at(removed).Find("id"));
  fs::remove(removed);
  const std::map<std::string, std::int64_t> before = Pictures();
  again = Build();
  EXPECT_EQ(again.read, 0u);
  EXPECT_EQ(again.removed, 1u);
  EXPECT_EQ(Entries().count(removed), 0u);
  std::map<std::string, std::int64_t> expected = before;
  std::erase_if(expected,
                [&](const auto& item) { return item.first.find(removed_id) != std::string::npos; });
  EXPECT_EQ(expected.size(), before.size() - 5) << "four shots and a thumbnail";
  EXPECT_EQ(Pictures(), expected);

  // A picture deleted by hand is written again; --force reads everything.
  fs::remove(out_ + "thumbs/" + id + ".png");
  EXPECT_EQ(Build().read, 1u);
  EXPECT_TRUE(fs::exists(out_ + "thumbs/" + id + ".png"));
  EXPECT_EQ(Build(true).read, 10u);
}

TEST_F(CatalogBuildTest, OthersFilesAreLeftAlone) {
  struct Case {
    const char* name;
    const char* file;  // written in the output folder first
    const char* content;
    bool refused;
  };
  const Case cases[] = {
      {"a page of someone else's", "index.html", "<html>mine</html>", true},
      {"a stylesheet of someone else's", "page.css", "body {}", true},
      {"a catalog.json that is no catalogue", "catalog.json", "{\"mine\":1}", true},
      {"a catalogue without the writer's mark", "catalog.json", "{\"generated\":\"x\",\"maps\":[]}",
       true},
      {"unrelated files", "notes.txt", "keep me", false},
      {"an unrelated picture", "shots/holiday.png", "png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out_);
    temp_.WriteFile(std::string("out/") + c.file, c.content);
    const CatalogReport report = Build();
    EXPECT_EQ(!FatalText(report).empty(), c.refused) << FatalText(report);
    EXPECT_EQ(ReadAll(out_ + c.file), c.content);
    EXPECT_EQ(fs::exists(out_ + "catalog.js"), !c.refused);
    if (c.refused) continue;
    // Even once the maps are gone from the collection.
    fs::remove_all(maps_);
    fs::remove_all(more_);
    EXPECT_EQ(Build().removed, 11u);
    EXPECT_EQ(ReadAll(out_ + c.file), c.content);
    SetUp();
  }
}

// A catalogue of an earlier version has no mark in its catalog.json, but its page has one: the
// rerun takes it as its own.
TEST_F(CatalogBuildTest, AnEarlierVersionsCatalogueIsTakenOver) {
  ASSERT_EQ(FatalText(Build()), "");
  std::string json = ReadAll(out_ + "catalog.json");
  const std::size_t mark = json.find("\"generator\":");
  ASSERT_NE(mark, std::string::npos);
  json.erase(mark, json.find(',', mark) + 1 - mark);
  temp_.WriteFile("out/catalog.json", json);
  const CatalogReport report = Build();
  EXPECT_EQ(FatalText(report), "");
  EXPECT_EQ(report.read, 0u);
  EXPECT_EQ(report.reused, report.maps);
}

// A catalog.json edited by hand, or put there by someone else, is only ever a hint: an entry
// that is not exactly what a run writes is read again, and no name in it is opened or removed.
TEST_F(CatalogBuildTest, ATamperedEntryIsReadAgainAndItsNamesAreNotUsed) {
  ASSERT_EQ(FatalText(Build()), "");
  const std::string stormgate = maps_ + "/AS-Stormgate.ut2";
  const JsonObject original = Entries().at(stormgate);
  const std::string written = ReadAll(out_ + "catalog.json");
  const std::string start = written.substr(0, written.find("\"maps\":[") + 8);
  temp_.WriteFile("out/shots/holiday.png", "mine");
  temp_.WriteFile("out/thumbs/holiday.png", "mine");
  temp_.WriteFile("x.png", "outside");

  struct Case {
    const char* name;
    const char* key;  // erased when the value is null
    const char* value;
  };
  const Case cases[] = {
      {"no errors", "errors", nullptr},
      {"no game label", "game", nullptr},
      {"a title that is no JSON", "title", "tru"},
      {"a raw control character", "title", "\"a\x01\""},
      {"an escape JSON lacks", "author", "\"\\x41\""},
      {"bytes that are no UTF-8", "description", "\"\xff\""},
      {"a number as text", "players_max", "\"8\""},
      {"a number JSON lacks", "package_version", "+127"},
      {"a screenshot of another shape", "screenshots", "[{\"name\":1}]"},
      {"errors that are no texts", "errors", "[1]"},
      {"a user's picture as a shot", "shots", "[\"shots/holiday.png\"]"},
      {"a user's picture as the thumbnail", "thumb", "\"thumbs/holiday.png\""},
      {"a picture outside the folder", "thumb", "\"thumbs/../../x.png\""},
      {"a shot beyond the screenshots", "shots", "[\"shots/PLACEHOLDER\"]"},
      {"an id of another form", "id", "\"holiday\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonObject tampered = Entries().at(stormgate);
    const std::string id = *JsonStringText(*tampered.Find("id"));
    if (c.value == nullptr) {
      std::erase_if(tampered.members, [&](const auto& member) { return member.first == c.key; });
    } else if (std::string(c.value).find("PLACEHOLDER") != std::string::npos) {
      tampered.Set(c.key, "[\"shots/" + id + "_9.png\"]");
    } else {
      tampered.Set(c.key, c.value);
    }
    // The same entry once more for a package that is gone, whose pictures a run removes.
    JsonObject gone = tampered;
    if (c.key != std::string("id")) gone.Set("id", "\"AS-Gone-0123abcd\"");
    gone.Set("path", "\"AS-Gone.ut2\"");
    std::string text = start + tampered.Text() + "," + gone.Text();
    for (const auto& [file, entry] : Entries()) {
      if (file != stormgate) text += "," + entry.Text();
    }
    temp_.WriteFile("out/catalog.json", text + "]}");

    const CatalogReport report = Build();
    ASSERT_EQ(FatalText(report), "");
    EXPECT_EQ(report.read, 1u);
    const std::string json = ReadAll(out_ + "catalog.json");
    EXPECT_TRUE(IsStrictJson(json));
    EXPECT_TRUE(PageDataMatches());
    EXPECT_EQ(Entries().at(stormgate).Text(), original.Text());
    for (const std::string& picture : {"shots/" + id + "_0.png", "thumbs/" + id + ".png"}) {
      EXPECT_TRUE(fs::exists(out_ + picture)) << picture;
    }
    EXPECT_EQ(ReadAll(out_ + "shots/holiday.png"), "mine");
    EXPECT_EQ(ReadAll(out_ + "thumbs/holiday.png"), "mine");
    EXPECT_EQ(ReadAll(temp_.path() + "x.png"), "outside");
  }
}

// The picture folders are written into and cleared; through a link that would be elsewhere.
TEST_F(CatalogBuildTest, APictureFolderThatIsALinkIsRefused) {
  for (const char* folder : {"shots", "thumbs"}) {
    SCOPED_TRACE(folder);
    fs::remove_all(out_);
    fs::remove_all(temp_.path() + "elsewhere");
    temp_.WriteFile("elsewhere/DM-Mine-0123abcd_0.png", "mine");
    fs::create_directories(out_);
    fs::create_directory_symlink(temp_.path() + "elsewhere", out_ + folder);
    const CatalogReport report = Build();
    EXPECT_NE(FatalText(report).find(out_ + folder + " is not a folder of its own"),
              std::string::npos)
        << FatalText(report);
    EXPECT_FALSE(fs::exists(out_ + "catalog.json"));
    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(temp_.path() + "elsewhere")) {
      names.insert(file.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"DM-Mine-0123abcd_0.png"});
  }
}

// A run killed before it wrote catalog.json leaves pictures no catalogue names; the next one
// removes those of its own naming, and nothing else.
TEST_F(CatalogBuildTest, PicturesNoCatalogueNamesGoIfTheyAreOfItsNaming) {
  ASSERT_EQ(FatalText(Build()), "");
  struct Case {
    const char* file;
    bool removed;
  };
  const Case cases[] = {
      {"shots/DM-Killed-0123abcd_0.png", true},
      {"shots/DM-Killed-0123456789abcdef-2_12.png", true},
      {"thumbs/DM-Killed-0123abcd.png", true},
      {"thumbs/a_b.c-0123456789abcdef.png", true},
      {"shots/holiday.png", false},
      {"thumbs/holiday.png", false},
      {"shots/DM-Killed-0123abcd.png", false},  // a thumbnail's name among the shots
      {"thumbs/DM-Killed-0123abcd_0.png", false},
      {"shots/DM-Killed-0123ABCD_0.png", false},
      {"shots/DM-Killed-0123abcd_01.png", false},
      {"shots/.DM-Killed-0123abcd_0.png", false},
      {"shots/DM-Killed-0123abcd_0.png.txt", false},
  };
  for (const Case& c : cases) temp_.WriteFile(std::string("out/") + c.file, "png");
  ASSERT_EQ(FatalText(Build()), "");
  for (const Case& c : cases) EXPECT_EQ(fs::exists(out_ + c.file), !c.removed) << c.file;
  EXPECT_EQ(Entries().size(), 11u);
  for (const auto& [file, entry] : Entries()) {
    for (const std::string& shot : JsonStringList(*entry.Find("shots"))) {
      EXPECT_TRUE(fs::exists(out_ + shot)) << shot;
    }
  }
}

// A file of the catalogue that cannot be written stops the run with the cause of the failure,
// not of the clean-up after it; the name keeps what it held and no temporary stays.
TEST_F(CatalogBuildTest, AFileThatCannotBeWrittenGivesItsCauseAndKeepsWhatItHeld) {
  ASSERT_EQ(FatalText(Build()), "");
  const std::string denied = std::strerror(EACCES);
  const struct {
    const char* name;
    std::string fatal;
  } cases[] = {
      {"index.html", "cannot write " + out_ + "index.html: " + denied},
      {"catalog.js", "cannot write the catalogue in " + out_ + ": " + denied},
      {"catalog.json", "cannot write the catalogue in " + out_ + ": " + denied},
  };
  const auto held = [](const std::string& path) {
    return fs::exists(path) ? ReadAll(path) : std::string("(none)");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = out_ + c.name;
    // The page's files are written only when they differ.
    if (std::string_view(c.name) == "index.html") fs::remove(path);
    const std::string before = held(path);
    InterruptWritesForTesting(
        [&](const std::string& written) { return written == path ? EACCES : 0; });
    const CatalogReport report = Build();
    InterruptWritesForTesting(nullptr);
    EXPECT_EQ(FatalText(report), c.fatal);
    EXPECT_EQ(held(path), before);
    for (const auto& file : fs::recursive_directory_iterator(out_)) {
      EXPECT_FALSE(IsTemporaryName(file.path().filename().string())) << file.path();
    }
  }
}

// A run clears the temporaries a stopped run left, but not those of a writer still at work.
TEST_F(CatalogBuildTest, OnlyTemporariesOfEndedWritersAreCleared) {
  const std::string live = std::to_string(::getpid());
  const struct {
    const char* folder;
    std::string writer;
    bool kept;
  } cases[] = {
      {"", "999999999", false},
      {"", live, true},
      {"shots/", "999999999", false},
      {"thumbs/", live, true},
  };
  const auto temporary = [&](const auto& c) {
    return out_ + c.folder + ".catalog.json" + kTemporaryMark + c.writer + "-7" + kTemporaryEnd;
  };
  for (const auto& c : cases) {
    fs::create_directories(out_ + c.folder);
    std::ofstream(temporary(c)) << "part";
  }
  ASSERT_EQ(FatalText(Build()), "");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(temporary(c)), c.kept) << temporary(c);
}

// Two runs into one folder take turns; otherwise each removes the other's pictures as ones its
// catalogue does not name, and the catalogue written last names pictures that are gone.
TEST_F(CatalogBuildTest, TwoRunsIntoOneFolderLeaveAWholeCatalogue) {
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE(trial);
    CatalogReport reports[2];
    {
      std::jthread first([&] {
        CatalogObserver quiet;
        reports[0] = BuildCatalog({{maps_}, out_, 2, true, {}}, quiet);
      });
      CatalogObserver quiet;
      reports[1] = BuildCatalog({{more_}, out_, 2, true, {}}, quiet);
    }
    EXPECT_EQ(FatalText(reports[0]), "");
    EXPECT_EQ(FatalText(reports[1]), "");
    EXPECT_EQ(reports[0].failed.size(), 0u);
    EXPECT_EQ(reports[1].failed.size(), 2u) << "only the two broken packages";
    const std::map<std::string, JsonObject> entries = Entries();
    EXPECT_TRUE(entries.size() == 7u || entries.size() == 4u) << entries.size();
    std::set<std::string> named;
    for (const auto& [file, entry] : entries) {
      for (const std::string& picture : JsonStringList(*entry.Find("shots"))) named.insert(picture);
      if (const auto thumb = JsonStringText(*entry.Find("thumb"))) named.insert(*thumb);
    }
    std::set<std::string> present;
    for (const auto& [picture, time] : Pictures()) present.insert(picture);
    EXPECT_EQ(present, named) << "every picture named is there, and nothing else";
  }
}

// Each entry carries the window's game label beside its class text, so that spellings of one
// game meet; a catalogue written before there were labels is read again rather than reused.
TEST(CatalogGameLabelTest, EntriesCarryTheWindowsLabelOfTheirClass) {
  struct Case {
    const char* file;
    const char* game_type;
    const char* label;
  };
  const Case cases[] = {
      {"CTF-Lower.ut2", "xgame.xctfgame", "CTFGame"},
      {"CTF-Stock.ut2", "XGame.xCTFGame", "CTFGame"},
      {"CTF-Bare.ut2", "CTFGame", "CTFGame"},
      {"DM-Lower.ut2", "xgame.xdeathmatch", "DeathMatch"},
      {"Mod-Foo.ut2", "MyMod.xFoo", "xFoo"},
      {"DM-NoClass.ut2", "", "DeathMatch"},  // the file name's label, as in the window
  };
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  for (const Case& c : cases) {
    fixtures::TablePackageBuilder package;
    package.LevelSummary(package.Properties().Str("Title", c.file).Finish());
    package.LevelInfo(package.Properties().Str("DefaultGameType", c.game_type).Finish());
    const std::vector<std::uint8_t> bytes = package.Build();
    temp.WriteFile(std::string("maps/") + c.file, std::string(bytes.begin(), bytes.end()));
  }
  const std::string json = temp.path() + "out/catalog.json";
  const auto labels = [&] {
    std::map<std::string, std::pair<std::string, std::string>> by_path;
    const std::vector<JsonObject> entries =
        ParseCatalogMaps(ReadAll(json)).value_or(std::vector<JsonObject>{});
    for (const JsonObject& entry : entries) {
      const std::string* game = entry.Find("game");
      by_path[*JsonStringText(*entry.Find("path"))] = {*JsonStringText(*entry.Find("game_type")),
                                                       game ? *JsonStringText(*game) : "(none)"};
    }
    return by_path;
  };
  const auto check = [&] {
    const auto found = labels();
    ASSERT_EQ(found.size(), std::size(cases));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      EXPECT_EQ(found.at(c.file), std::make_pair(std::string(c.game_type), std::string(c.label)));
    }
  };
  CatalogObserver quiet;
  const CatalogOptions options{{temp.path() + "maps"}, temp.path() + "out", 1, false, {}};
  ASSERT_EQ(FatalText(BuildCatalog(options, quiet)), "");
  check();

  // The same catalogue as an older run wrote it, without the labels.
  const std::string written = ReadAll(json);
  std::vector<JsonObject> old = ParseCatalogMaps(written).value();
  std::string text = written.substr(0, written.find("\"maps\":[") + 8);
  for (JsonObject& entry : old) {
    std::erase_if(entry.members, [](const auto& member) { return member.first == "game"; });
    text += (text.ends_with('[') ? "" : ",") + entry.Text();
  }
  temp.WriteFile("out/catalog.json", text + "]}");
  const CatalogReport again = BuildCatalog(options, quiet);
  ASSERT_EQ(FatalText(again), "");
  EXPECT_EQ(again.read, std::size(cases));
  check();
  EXPECT_EQ(BuildCatalog(options, quiet).read, 0u) << "labelled entries are reused";
}

}  // namespace
}  // namespace korvane::catalog
