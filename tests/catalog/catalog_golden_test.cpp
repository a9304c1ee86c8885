// Every file a catalogue writes, byte for byte, against what this program wrote for the same
// collection before: a change to how entries are held or merged must not show in the output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_build.h"
#include "catalog/content_hash.h"
#include "collection/map_fixtures.h"
#include "support/archive_builder.h"
#include "support/sample_maps.h"
#include "support/temp_folder.h"

namespace korvane::catalog {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The working folder for one scope: the catalogue's paths (and so the basis of its maps'
// dependencies) are those given, which must not name the temporary folder.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// The sample maps, a package cut short, a file that is no package, a zip of a sample map and
// a 7z whose map takes a mesh from a package it ships; every file of one time.
class CatalogGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.IsValid());
    ASSERT_EQ(fixtures::WriteSampleMaps(QString::fromStdString(temp_.path() + "maps")), "");
    const std::string stormgate = ReadAll(temp_.path() + "maps/AS-Stormgate.ut2");
    temp_.WriteFile("maps/sub/DM-Cut.ut2", stormgate.substr(0, 300));
    temp_.WriteFile("maps/sub/notes.ut2", "not a map\n");
    const std::string sunrise = ReadAll(temp_.path() + "maps/DM-KorvaneSunrise.ut2");
    temp_.WriteFile(
        "maps/Pack.zip",
        testing::AsText(fixtures::WriteArchive(
            fixtures::ArchiveFormat::kZip,
            {{"Maps/DM-Zipped.ut2", fixtures::Bytes(sunrise.begin(), sunrise.end())}})));
    temp_.WriteFile(
        "maps/sub/Shipped.7z",
        testing::AsText(fixtures::WriteArchive(
            fixtures::ArchiveFormat::kSevenZip,
            {{"DM-Shipped.ut2", testing::MapPackage({{"Crates", "", "Crate", "StaticMesh"}}, "")},
             {"StaticMeshes/Crates.usx",
              testing::ProviderPackage({{"", "", "Crate", "StaticMesh"}})}})));
    const timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
    for (const auto& file : fs::recursive_directory_iterator(temp_.path() + "maps")) {
      ASSERT_EQ(::utimensat(AT_FDCWD, file.path().c_str(), times, 0), 0) << file.path();
    }
  }

  CatalogReport Build() {
    const InFolder here(temp_.path());
    CatalogObserver quiet;
    return BuildCatalog({{"maps"}, "out", 2, false, {}}, quiet);
  }

  // Each file of the catalogue with the hash of its bytes, the time of the run written as
  // "GENERATED" in catalog.json and catalog.js.
  std::map<std::string, std::string> Hashes() const {
    const std::string out = temp_.path() + "out/";
    const std::string json = ReadAll(out + "catalog.json");
    const std::string key = "\"generated\":\"";
    const std::size_t from = json.find(key);
    const std::string generated =
        from == std::string::npos
            ? "?"
            : json.substr(from + key.size(), json.find('"', from + key.size()) - from - key.size());
    std::map<std::string, std::string> hashes;
    for (const auto& file : fs::recursive_directory_iterator(out)) {
      if (!file.is_regular_file()) continue;
      const std::string name = fs::relative(file.path(), out).string();
      std::string bytes = ReadAll(file.path().string());
      if (name == "catalog.json" || name == "catalog.js") {
        for (std::size_t at = bytes.find(generated); at != std::string::npos;
             at = bytes.find(generated, at)) {
          bytes.replace(at, generated.size(), "GENERATED");
        }
        texts_[name] = bytes;
      }
      hashes[name] = HashText(ContentHash(bytes));
    }
    return hashes;
  }

  testing::TempFolder temp_;
  mutable std::map<std::string, std::string> texts_;
};

// Written by the program before entries became a type; a file that differs is printed.
const std::map<std::string, std::string> kExpected = {
    {"catalog.js", "9aab3f8ef3688104"},
    {"catalog.json", "d1fb3ad402156666"},
    {"grid.js", "a6c4695a51e23983"},
    {"index.html", "70d1d4bd1f470408"},
    {"maps.js", "2f763f7e92e7e1c0"},
    {"page.css", "5218e90a96aabee1"},
    {"page.js", "5bfc805a33733350"},
    {"shots/AS-Stormgate-3345c036_0.png", "bdbb3a99f9e043df"},
    {"shots/AS-Stormgate-3345c036_1.png", "a5b930d29225c075"},
    {"shots/BR-CopperField-813e0f1e_0.png", "a696c43f3563e336"},
    {"shots/BR-CopperField-813e0f1e_1.png", "288460782044c149"},
    {"shots/CTF-GlassHarbor-01a0619a_0.png", "ffa92cd88dac2b36"},
    {"shots/CTF-GlassHarbor-01a0619a_1.png", "32d328ba665b1160"},
    {"shots/DM-KorvaneSunrise-3d753b64_0.png", "09d11c6422ca1c66"},
    {"shots/DM-KorvaneSunrise-3d753b64_1.png", "2e71c288be3101b6"},
    {"shots/DM-KorvaneSunrise-3d753b64_2.png", "9e53cb41d7559b4e"},
    {"shots/DM-KorvaneSunrise-3d753b64_3.png", "d40654fcd34c2741"},
    {"shots/DM-OldTimer-48d76835_0.png", "9fa9c0fce02889d2"},
    {"shots/DM-Zipped-9d41533e_0.png", "09d11c6422ca1c66"},
    {"shots/DM-Zipped-9d41533e_1.png", "2e71c288be3101b6"},
    {"shots/DM-Zipped-9d41533e_2.png", "9e53cb41d7559b4e"},
    {"shots/DM-Zipped-9d41533e_3.png", "d40654fcd34c2741"},
    {"shots/DOM-TwinPeaks-628fc4e0_0.png", "44634cd0fa023d21"},
    {"shots/DOM-TwinPeaks-628fc4e0_1.png", "60ad3ca84697842e"},
    {"thumbs/AS-Stormgate-3345c036.png", "e492e4833ac516db"},
    {"thumbs/BR-CopperField-813e0f1e.png", "5750d94a60032d8a"},
    {"thumbs/CTF-GlassHarbor-01a0619a.png", "01eda6041886ebaf"},
    {"thumbs/DM-KorvaneSunrise-3d753b64.png", "33b74bd95d59526a"},
    {"thumbs/DM-OldTimer-48d76835.png", "2487e81b9c83eed8"},
    {"thumbs/DM-Zipped-9d41533e.png", "33b74bd95d59526a"},
    {"thumbs/DOM-TwinPeaks-628fc4e0.png", "09e85e5c103c9b95"},
};

TEST_F(CatalogGoldenTest, AFirstRunAndARerunWriteWhatTheyWroteBefore) {
  for (const char* run : {"first", "rerun"}) {
    SCOPED_TRACE(run);
    EXPECT_GT(Build().maps, 0u);
    EXPECT_EQ(Hashes(), kExpected) << texts_["catalog.json"] << "\n" << texts_["catalog.js"];
  }
}

// An entry kept from the last run is written again as it was, however its texts are spelled.
TEST_F(CatalogGoldenTest, AKeptEntryIsWrittenAgainByteForByte) {
  ASSERT_GT(Build().maps, 0u);
  const std::string path = temp_.path() + "out/catalog.json";
  std::string json = ReadAll(path);
  for (const auto& [plain, spelled] :
       {std::pair<std::string, std::string>{"\"title\":\"Stormgate\"",
                                            R"("title":"\u0053tormgate")"},
        {"\"author\":\"Nadia Quill\"", R"("author":"Nadia\u0020Qu\u0069ll")"},
        {"\"players_min\":4,", "\"players_min\":-0,"}}) {
    const std::size_t at = json.find(plain);
    ASSERT_NE(at, std::string::npos) << plain;
    json.replace(at, plain.size(), spelled);
  }
  temp_.WriteFile("out/catalog.json", json);
  const CatalogReport report = Build();
  EXPECT_EQ(report.read, 0u);
  std::string again = ReadAll(path);
  const std::size_t generated = json.find("\"maps\"");
  EXPECT_EQ(again.substr(again.find("\"maps\"")), json.substr(generated));
}

}  // namespace
}  // namespace korvane::catalog
