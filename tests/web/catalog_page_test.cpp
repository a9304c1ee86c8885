// The catalogue's page in a real browser: headless Chromium loads a copy of index.html that
// also runs a script of actions (search, filter, sort, open the viewer, keys, slideshow, scroll,
// links to a map) and writes what it saw into the page, which the browser then prints. The
// grid draws only the cards near the window: the scripts look at the cards that are drawn.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/catalog_build.h"
#include "catalog/catalog_json.h"
#include "collection/map_fixtures.h"
#include "support/archive_builder.h"
#include "support/sample_maps.h"
#include "support/table_package_builder.h"
#include "support/temp_folder.h"

namespace korvane::catalog {
namespace {

// Why the run wrote no catalogue, as the command line shows it; empty when it wrote one.
std::string FatalText(const CatalogReport& report) {
  return report.fatal ? report.fatal->Text() : "";
}

using testing::AsText;

// "*/" would end the comment that carries the page's data.
constexpr char kMarkupTitle[] =
    "<b>Bold</b> */ <script>document.body.dataset.pwned = 'title'</script>";
constexpr char kMarkupAuthor[] = "<img src=x onerror=\"document.body.dataset.pwned = 'author'\">";
// Too long for one line of a card, without a space to break at.
constexpr char kUntitledFile[] = "CTF-AnUntitledMapWhoseFileNameIsFarTooLongForOneLine.ut2";

// What every script of actions may use: results are put as "key=value" lines, and finish()
// writes them into the page, which the browser then prints.
constexpr char kHelpers[] = R"js(
const results = [];
const put = (key, value) => results.push(key + "=" + value);
const $ = (id) => document.getElementById(id);
const cards = () => [...document.querySelectorAll("#grid .card")];
const titles = () => cards().map((card) => card.querySelector(".title").textContent).join("|");
const set = (id, value, type = "change") => { $(id).value = value; $(id).dispatchEvent(new Event(type)); };
function finish() {
  const pre = document.createElement("pre");
  pre.id = "results";
  pre.textContent = "\n" + results.join("\n") + "\n";
  document.body.appendChild(pre);
}
)js";

// Runs once the page has built its cards.
constexpr char kActions[] = R"js(
(function () {
  const key = (name) => document.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true }));

  put("cards", cards().length);
  put("count", $("count").textContent);
  set("search", "MARROW", "input");
  put("search", titles());
  put("search_count", $("count").textContent);
  set("search", "glass harbor.ut2", "input");
  put("search_file", titles());
  set("search", "no such map", "input");
  put("search_none", cards().length + " " + !$("empty").hidden);
  set("search", "", "input");
  const options = [...$("game").options];
  put("games", options.map((option) => option.textContent).join("|"));
  const ctf = options.find((option) => option.textContent === "Capture the Flag");
  put("ctf_option", ctf.value + " " + ctf.title.split("\n").join(","));
  set("game", ctf.value, "change");
  put("ctf_cards", cards().length + " " + [...new Set(cards().map((card) => card.querySelector(".tag.game").textContent))]);
  set("game", "deathmatch", "change");
  put("filter", titles());
  set("game", "", "change");
  set("sort", "size", "change");
  put("largest", cards()[0].querySelector(".title").textContent);
  set("sort", "name", "change");

  const markup = cards().find((card) => card.querySelector(".title").textContent === TITLE);
  put("markup_title", !!markup);
  put("markup_author", !!markup && markup.querySelector(".author").textContent === "by " + AUTHOR);
  put("markup_elements", document.querySelectorAll("#grid b, #grid script, #grid img[src='x']").length);
  put("plain_card", !!markup && markup.querySelector(".thumb.plain") !== null && !markup.querySelector("img"));
  put("markup_tag", markup.querySelector(".tag.game").textContent + " " + markup.querySelector(".tag.game").title);

  const untitled = cards().find((card) => card.querySelector(".file").textContent === UNTITLED_FILE);
  put("untitled_title", untitled.querySelector(".title").textContent);
  put("untitled_tooltip", untitled.title.split("\n")[1].endsWith("/maps/" + UNTITLED_FILE));
  put("untitled_tag", untitled.querySelector(".tag.game").textContent + " " + untitled.querySelector(".tag.game").title);
  const whole = (node) => node.scrollWidth <= node.clientWidth && node.scrollHeight <= node.clientHeight &&
    getComputedStyle(node).textOverflow !== "ellipsis";
  put("untitled_whole", whole(untitled.querySelector(".title")) && whole(untitled.querySelector(".file")));

  cards().find((card) => card.querySelector(".title").textContent === "Korvane Sunrise").click();
  put("viewer", !$("viewer").hidden);
  put("viewer_title", $("viewer-title").textContent);
  put("shot", $("shot").getAttribute("src").replace(/^.*\//, "").replace(/-[0-9a-f]{8}/, ""));
  key("ArrowRight");
  put("right", $("shot-index").textContent);
  key("ArrowLeft");
  key("ArrowLeft");
  put("left_twice", $("shot-index").textContent);
  $("next").click();
  put("next_button", $("shot-index").textContent);
  key("Escape");
  put("escape", $("viewer").hidden);

  cards().find((card) => card.querySelector(".title").textContent === "Copper Field").click();
  $("play").click();
  setTimeout(() => {
    put("slideshow", $("shot-index").textContent);
    put("shot_loaded", $("shot").naturalWidth + "x" + $("shot").naturalHeight);
    put("pwned", document.body.dataset.pwned || "no");
    finish();
  }, 3500);
})();
)js";

// Runs on a catalogue of maps with dependencies met, lacking, and provided by another map.
constexpr char kNeedsActions[] = R"js(
(function () {
  const cardOf = (title) => cards().find((card) => card.querySelector(".title").textContent === title);
  const tagOf = (title) => {
    const tag = cardOf(title).querySelector(".tag.complete, .tag.lacks");
    return tag ? tag.textContent + (tag.title ? " [" + tag.title.split("\n").join(",") + "]" : "") : "none";
  };
  const list = () => [...document.querySelectorAll("#needs-list li")]
    .map((line) => line.textContent.replace(/\/\S*\/maps\//, "maps/")).join("|");

  // The status tag keeps its whole text on one line whatever tags stand beside it.
  const statusWhole = (title) => {
    const tag = cardOf(title).querySelector(".tag.complete, .tag.lacks");
    const line = tag.parentNode.getBoundingClientRect();
    const box = tag.getBoundingClientRect();
    return box.top >= line.top && box.bottom <= line.bottom + 0.5 && box.right <= line.right + 0.5 &&
      tag.scrollWidth <= tag.clientWidth;
  };
  put("whole", tagOf("DM-Whole"));
  put("lacking", tagOf("DM-Lacking"));
  put("status_whole", statusWhole("DM-Whole") + " " + statusWhole("DM-Lacking"));
  set("complete", "incomplete");
  put("incomplete", titles() + " " + location.hash);
  set("complete", "complete");
  put("complete", titles());
  set("complete", "");
  cardOf("DM-Lacking").click();
  put("lacking_summary", $("needs-summary").textContent);
  put("lacking_list", list());
  document.querySelector("#needs-list .link").click();
  put("link", $("viewer-title").textContent);
  put("whole_list", list());
  finish();
})();
)js";

// Runs on a catalogue of many maps, opened at the address "#" + LAST_ID.
constexpr char kScaleActions[] = R"js(
(async function () {
  const wait = (ms) => new Promise((done) => setTimeout(done, ms));
  // The browser's own scroll event may wait for a frame, which a headless run under virtual
  // time need not draw.
  const scroll = (y) => {
    window.scrollTo(0, y);
    window.dispatchEvent(new Event("scroll"));
  };
  const titleOf = (card) => card.querySelector(".title").textContent;

  put("deep_link", !$("viewer").hidden + " " + $("viewer-title").textContent);
  document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  put("closed_address", location.hash);
  put("closed_focus", document.activeElement.classList.contains("card") && titleOf(document.activeElement));

  scroll(0);
  put("count", $("count").textContent);
  put("drawn_few", cards().length > 0 && cards().length < MAPS / 4);
  put("pictures_of_drawn_only", document.querySelectorAll("#grid img").length <= cards().length);
  put("first", titleOf(cards()[0]));
  scroll(document.documentElement.scrollHeight);
  put("end", titleOf(cards()[cards().length - 1]));
  put("end_in_view", cards()[cards().length - 1].getBoundingClientRect().bottom <= innerHeight);

  set("search", "NEEDLE", "input");
  put("search", cards().map(titleOf).join("|") + " " + $("count").textContent);
  put("search_in_view", cards()[0].getBoundingClientRect().top < innerHeight);
  put("search_address", location.hash);
  set("search", "", "input");
  set("sort", "size", "change");
  put("largest", titleOf(cards()[0]));
  cards()[1].click();
  put("viewer_address", location.hash === "#" + cards()[1].dataset.id + "&sort=size");
  document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  put("sort_address", location.hash);

  location.hash = "#q=zulu";
  await wait(300);
  put("edited_address", $("search").value + " " + cards().map(titleOf).join("|") + " " + $("sort").value);

  finish();
})();
)js";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string JsString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// What the browser printed between <pre id="results"> and </pre>, as key and value; the
// page's text comes back HTML-escaped.
std::map<std::string, std::string> Results(const std::string& dom) {
  const std::string start = "<pre id=\"results\">";
  const std::size_t from = dom.find(start);
  const std::size_t to = dom.find("</pre>", from);
  std::map<std::string, std::string> results;
  if (from == std::string::npos || to == std::string::npos) return results;
  std::string text = dom.substr(from + start.size(), to - from - start.size());
  for (const auto& [escaped, plain] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = text.find(escaped)) != std::string::npos;)
      text.replace(at, escaped.size(), plain);
  }
  std::size_t line = 0;
  while (line < text.size()) {
    const std::size_t end = std::min(text.find('\n', line), text.size());
    const std::string row = text.substr(line, end - line);
    const std::size_t equals = row.find('=');
    if (equals != std::string::npos) results[row.substr(0, equals)] = row.substr(equals + 1);
    line = end + 1;
  }
  return results;
}

std::vector<std::uint8_t> TablePackage(const std::string& title, const std::string& author,
                                       const std::string& game_type) {
  fixtures::TablePackageBuilder package;
  package.LevelSummary(package.Properties().Str("Title", title).Str("Author", author).Finish());
  package.LevelInfo(package.Properties().Str("DefaultGameType", game_type).Finish());
  return package.Build();
}

// A catalogue of `maps` in `temp`/catalog/, whose page runs `actions` once opened at
// `fragment`; what the actions put out, or nothing (and why in `failure`).
std::map<std::string, std::string> RunPage(testing::TempFolder& temp, const std::string& maps,
                                           std::size_t expected_maps, const std::string& actions,
                                           const std::string& fragment, std::string& failure,
                                           const std::vector<std::string>& games = {}) {
  const std::string out = temp.path() + "catalog/";
  CatalogObserver quiet;
  CatalogOptions options;
  options.folders = {maps};
  options.out = out;
  options.jobs = 2;
  options.games = games;
  const CatalogReport report = BuildCatalog(options, quiet);
  if (!FatalText(report).empty() || report.maps != expected_maps) {
    failure = "catalogue: " + FatalText(report) + ", " + std::to_string(report.maps) + " maps";
    return {};
  }
  std::string page = ReadAll(out + "index.html");
  const std::size_t body_end = page.rfind("</body>");
  if (body_end == std::string::npos) {
    failure = "index.html has no end";
    return {};
  }
  page.insert(body_end, "<script src=\"actions.js\"></script>\n");
  temp.WriteFile("catalog/test.html", page);
  temp.WriteFile("catalog/actions.js", kHelpers + actions);

  QProcess chromium;
  chromium.start(QStandardPaths::findExecutable("chromium"),
                 {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                  "--user-data-dir=" + QString::fromStdString(temp.path() + "profile"),
                  "--window-size=1200,900", "--virtual-time-budget=15000", "--dump-dom",
                  "file://" + QString::fromStdString(out + "test.html" + fragment)});
  if (!chromium.waitForFinished(240000)) {
    failure = "chromium did not finish";
    return {};
  }
  const std::string dom = chromium.readAllStandardOutput().toStdString();
  std::map<std::string, std::string> results = Results(dom);
  if (results.empty()) failure = chromium.readAllStandardError().toStdString() + dom;
  return results;
}

void ExpectResults(const std::map<std::string, std::string>& results,
                   const std::map<std::string, std::string>& expected) {
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(results.contains(key));
    EXPECT_EQ(results.at(key), value);
  }
}

TEST(CatalogPageTest, SearchFilterSortViewerAndTextsAsText) {
  if (QStandardPaths::findExecutable("chromium").isEmpty()) {
    GTEST_SKIP() << "chromium is not installed";
  }
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  const std::string maps = temp.path() + "maps";
  ASSERT_EQ(fixtures::WriteSampleMaps(QString::fromStdString(maps)), "");
  const std::vector<std::uint8_t> bytes =
      TablePackage(kMarkupTitle, kMarkupAuthor, "XGame.xCTFGame");
  temp.WriteFile("maps/CTF-Markup.ut2", std::string(bytes.begin(), bytes.end()));
  // CTF under two more spellings of its class: one entry of the filter with the sample's.
  for (const auto& [file, title, game_type] :
       {std::tuple{kUntitledFile, " untitled ", "xgame.xctfgame"},
        std::tuple{"CTF-Bare.ut2", "Bare", "CTFGame"}}) {
    const std::vector<std::uint8_t> package_bytes = TablePackage(title, "", game_type);
    temp.WriteFile(std::string("maps/") + file,
                   std::string(package_bytes.begin(), package_bytes.end()));
  }

  std::string failure;
  const std::map<std::string, std::string> results = RunPage(
      temp, maps, 10,
      "const TITLE = " + JsString(kMarkupTitle) + ";\nconst AUTHOR = " + JsString(kMarkupAuthor) +
          ";\nconst UNTITLED_FILE = " + JsString(kUntitledFile) + ";\n" + kActions,
      "", failure);
  ASSERT_FALSE(results.empty()) << failure;

  const std::map<std::string, std::string> expected = {
      {"cards", "10"},
      {"count", "10 maps"},
      {"search", "Korvane Sunrise|Old Timer"},
      {"search_count", "2 of 10 maps"},
      {"search_file", "Glass Harbor"},
      {"search_none", "0 true"},
      {"games",
       "All game types|Assault|Bombing Run|Capture the Flag|Deathmatch|Double Domination|"
       "Onslaught"},
      {"ctf_option", "ctfgame CTFGame,XGame.xCTFGame,xgame.xctfgame"},
      {"ctf_cards", "4 Capture the Flag"},
      {"filter", "Korvane Sunrise|Old Timer"},
      {"largest", "Copper Field"},
      {"markup_title", "true"},
      {"markup_author", "true"},
      {"markup_elements", "0"},
      {"plain_card", "true"},
      {"markup_tag", "Capture the Flag XGame.xCTFGame"},
      {"untitled_title", "CTF-AnUntitledMapWhoseFileNameIsFarTooLongForOneLine"},
      {"untitled_tooltip", "true"},
      {"untitled_tag", "Capture the Flag xgame.xctfgame"},
      {"untitled_whole", "true"},
      {"viewer", "true"},
      {"viewer_title", "Korvane Sunrise"},
      {"shot", "DM-KorvaneSunrise_0.png"},
      {"right", "2 / 4"},
      {"left_twice", "4 / 4"},
      {"next_button", "1 / 4"},
      {"escape", "true"},
      {"slideshow", "2 / 2"},
      {"shot_loaded", "512x256"},
      {"pwned", "no"},
  };
  ExpectResults(results, expected);
}

// Names sort as a reader expects: numbers by their value, then ignoring case and accents,
// and only then lower case before upper and plain before accented; "Untitled" by file name.
TEST(CatalogPageTest, NameOrder) {
  if (QStandardPaths::findExecutable("chromium").isEmpty()) {
    GTEST_SKIP() << "chromium is not installed";
  }
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  const std::string maps = temp.path() + "maps";
  int file = 0;
  // A package's texts are Windows-1252: "\xc9" is "\u00c9".
  for (const char* title : {"Map 10", "Zeta", "Map 9", "\xc9mile", "alpha", "map 9", "emile",
                            "Alpha", "Untitled", "Map 9"}) {
    // An author of its own: the two "Map 9" are two maps, not copies of one.
    const std::vector<std::uint8_t> bytes =
        TablePackage(title, "Author " + std::to_string(file), "xDeathMatch");
    temp.WriteFile("maps/DM-" + std::to_string(++file) + "-Land.ut2",
                   std::string(bytes.begin(), bytes.end()));
  }
  const std::string actions = R"js(
    put("order", titles());
    finish();
  )js";
  std::string failure;
  const std::map<std::string, std::string> results = RunPage(temp, maps, 10, actions, "", failure);
  ASSERT_FALSE(results.empty()) << failure;
  ExpectResults(
      results,
      {{"order", "alpha|Alpha|DM-9-Land|emile|\xc3\x89mile|map 9|Map 9|Map 9|Map 10|Zeta"}});
}

// A map whose package ships beside it is complete; one that lacks packages says which, and a
// package found in another map of the catalogue leads to that map.
TEST(CatalogPageTest, DependenciesOnCardsInTheFilterAndTheViewer) {
  if (QStandardPaths::findExecutable("chromium").isEmpty()) {
    GTEST_SKIP() << "chromium is not installed";
  }
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  const std::string maps = temp.path() + "maps";
  temp.WriteFile("maps/DM-Whole.ut2",
                 AsText(testing::MapPackage({{"MyMeshes", "", "Crate", "StaticMesh"}}, "")));
  temp.WriteFile("maps/StaticMeshes/MyMeshes.usx",
                 AsText(testing::ProviderPackage({{"", "", "Crate", "StaticMesh"}})));
  // A long game of its own and the players beside the status, and a song the game lacks.
  fixtures::TablePackageBuilder lacking;
  testing::AddImports(lacking,
                      {{"Gone", "", "Rock", "StaticMesh"}, {"DM-Whole", "", "Lamp", "StaticMesh"}});
  lacking.LevelSummary(
      lacking.Properties().Int("IdealPlayerCountMin", 2).Int("IdealPlayerCountMax", 16).Finish());
  lacking.LevelInfo(lacking.Properties()
                        .Str("DefaultGameType", "MyMod.AVeryLongGameOfItsOwnMaking")
                        .Str("Song", "KR-Lost")
                        .Finish());
  temp.WriteFile("maps/DM-Lacking.ut2", AsText(lacking.Build()));
  // A game with no music: the song is missing rather than unknown.
  temp.WriteFile("game/System/UT2004.ini", "[Core.System]\n");
  std::string failure;
  const std::map<std::string, std::string> results =
      RunPage(temp, maps, 2, kNeedsActions, "", failure, {temp.path() + "game"});
  ASSERT_FALSE(results.empty()) << failure;
  ExpectResults(
      results, {
                   {"whole", "complete"},
                   {"lacking",
                    "needs 2 packages [Gone (missing),DM-Whole (partial),music KR-Lost "
                    "(missing)]"},
                   {"status_whole", "true true"},
                   {"incomplete", "DM-Lacking #needs=incomplete"},
                   {"complete", "DM-Whole"},
                   {"lacking_summary",
                    "Incomplete \u00b7 2 packages lacking \u00b7 its music is missing \u00b7 1 "
                    "package from the game or any full install"},
                   // What DM-Whole needs in turn is followed too; a missing package and the
                   // song where they usually lie.
                   {"lacking_list",
                    "Gonemissingusually StaticMeshes/Gone.usx|DM-Wholepartialmaps/DM-Whole.ut2 "
                    "(DM-Whole)|MyMeshesfoundin the collection: maps/StaticMeshes/MyMeshes.usx|"
                    "music KR-Lostmissingusually Music/KR-Lost.ogg"},
                   {"link", "DM-Whole"},
                   {"whole_list", "MyMeshesfoundin the collection: maps/StaticMeshes/MyMeshes.usx"},
               });
}

// One map loose, in a zip, in a zip in a zip and compressed for a redirect is one card that
// says how many copies there are and where; a search or a link finds it by any of them.
TEST(CatalogPageTest, CopiesOfOneMapAreOneCardWithTheirPlaces) {
  if (QStandardPaths::findExecutable("chromium").isEmpty()) {
    GTEST_SKIP() << "chromium is not installed";
  }
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  const std::string maps = temp.path() + "maps";
  const std::vector<std::uint8_t> map = TablePackage("Twice Told", "Someone", "xDeathMatch");
  const std::vector<std::uint8_t> other = TablePackage("Only Once", "Someone", "xDeathMatch");
  temp.WriteFile("maps/DM-Twice.ut2", AsText(map));
  temp.WriteFile("maps/DM-Once.ut2", AsText(other));
  temp.WriteFile("maps/redirect/DM-Twice.ut2.uz2", AsText(fixtures::WriteUz2(map)));
  temp.WriteFile("maps/Pack.zip", AsText(fixtures::WriteArchive(fixtures::ArchiveFormat::kZip,
                                                                {{"Maps/DM-Twice.ut2", map}})));
  temp.WriteFile("maps/Nested.zip",
                 AsText(fixtures::WriteArchive(
                     fixtures::ArchiveFormat::kZip,
                     {{"inner.zip", fixtures::WriteArchive(fixtures::ArchiveFormat::kZip,
                                                           {{"DM-Twice.ut2", map}})}})));
  const std::string actions = R"js(
    const card = cards().find((node) => node.querySelector(".title").textContent === "Twice Told");
    put("cards", titles() + " " + $("count").textContent);
    put("badge", card.querySelector(".copies-badge").textContent);
    card.click();
    put("copies", $("copies-summary").textContent + ": " +
      [...document.querySelectorAll("#copies-list li")].map((line) => line.textContent.replace(/^.*\/maps\//, "")).join("|"));
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    set("search", "inner.zip", "input");
    put("search", titles());
    set("search", "", "input");
    cards().find((node) => node.querySelector(".title").textContent === "Only Once").click();
    put("single", $("viewer-copies").hidden);
    finish();
  )js";
  std::string failure;
  const std::map<std::string, std::string> results = RunPage(temp, maps, 5, actions, "", failure);
  ASSERT_FALSE(results.empty()) << failure;
  ExpectResults(results, {{"cards", "Only Once|Twice Told 2 maps"},
                          {"badge", "4 copies"},
                          {"copies",
                           "4 copies of this map: DM-Twice.ut2|Nested.zip//inner.zip//DM-Twice.ut2|"
                           "Pack.zip//Maps/DM-Twice.ut2|redirect/DM-Twice.ut2.uz2//DM-Twice.ut2"},
                          {"search", "Twice Told"},
                          {"single", "true"}});
}

// Many more maps than the window shows: the sample maps under many names, one to look for and
// one last by name, which the page is opened on by a link.
TEST(CatalogPageTest, ManyMapsScrollSearchSortAndLinks) {
  if (QStandardPaths::findExecutable("chromium").isEmpty()) {
    GTEST_SKIP() << "chromium is not installed";
  }
  constexpr int kCopies = 600;
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  const std::string samples = temp.path() + "samples";
  const std::string maps = temp.path() + "maps";
  ASSERT_EQ(fixtures::WriteSampleMaps(QString::fromStdString(samples)), "");
  std::vector<std::filesystem::path> originals;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    originals.push_back(entry.path());
  }
  std::sort(originals.begin(), originals.end());
  std::vector<std::string> bytes;
  for (const std::filesystem::path& original : originals) bytes.push_back(ReadAll(original));
  // Each copy a package of its own (bytes past its tables told apart): copies of one package
  // would be one card.
  for (int i = 0; i < kCopies; ++i) {
    const std::filesystem::path& original = originals[i % originals.size()];
    temp.WriteFile("maps/" + std::to_string(1000 + i) + "-" + original.filename().string(),
                   bytes[i % originals.size()] + "copy " + std::to_string(i));
  }
  for (const auto& [file, title] : {std::pair{"DM-Needle.ut2", "Needle in a Haystack"},
                                    std::pair{"DM-Zulu.ut2", "Zulu, the Last"}}) {
    const std::vector<std::uint8_t> bytes = TablePackage(title, "Someone", "xDeathMatch");
    temp.WriteFile(std::string("maps/") + file, std::string(bytes.begin(), bytes.end()));
  }
  // The link names the map by the id the catalogue gives it.
  const std::string out = temp.path() + "catalog/";
  CatalogObserver quiet;
  ASSERT_EQ(FatalText(BuildCatalog({{maps}, out, 2, false, {}}, quiet)), "");
  std::string last_id;
  const std::optional<std::vector<JsonObject>> entries =
      ParseCatalogMaps(ReadAll(out + "catalog.json"));
  ASSERT_TRUE(entries.has_value());
  for (const JsonObject& entry : *entries) {
    if (*entry.Find("title") == "\"Zulu, the Last\"") last_id = *JsonStringText(*entry.Find("id"));
  }
  ASSERT_NE(last_id, "");

  std::string failure;
  const std::map<std::string, std::string> results =
      RunPage(temp, maps, kCopies + 2,
              "const MAPS = " + std::to_string(kCopies + 2) + ";\n" + kScaleActions, "#" + last_id,
              failure);
  ASSERT_FALSE(results.empty()) << failure;
  ExpectResults(results, {
                             {"deep_link", "true Zulu, the Last"},
                             {"closed_address", ""},
                             {"closed_focus", "Zulu, the Last"},
                             {"count", "602 maps"},
                             {"drawn_few", "true"},
                             {"pictures_of_drawn_only", "true"},
                             {"first", "Copper Field"},
                             {"end", "Zulu, the Last"},
                             {"end_in_view", "true"},
                             {"search", "Needle in a Haystack 1 of 602 maps"},
                             {"search_in_view", "true"},
                             {"search_address", "#q=NEEDLE"},
                             {"largest", "Copper Field"},
                             {"viewer_address", "true"},
                             {"sort_address", "#sort=size"},
                             {"edited_address", "zulu Zulu, the Last name"},
                         });
}

}  // namespace
}  // namespace korvane::catalog
