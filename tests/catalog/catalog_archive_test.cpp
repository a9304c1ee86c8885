#include <gtest/gtest.h>

#include <QString>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_build.h"
#include "catalog/catalog_json.h"
#include "catalog/content_hash.h"
#include "collection/map_fixtures.h"
#include "platform/folder_path.h"
#include "platform/json_text.h"
#include "platform/unique_fd.h"
#include "support/archive_builder.h"
#include "support/sample_maps.h"
#include "support/temp_folder.h"

namespace korvane::catalog {
namespace {

// Why the run wrote no catalogue, as the command line shows it; empty when it wrote one.
std::string FatalText(const CatalogReport& report) {
  return report.fatal ? report.fatal->Text() : "";
}

namespace fs = std::filesystem;
using fixtures::ArchiveFormat;
using fixtures::Bytes;
using fixtures::WriteArchive;
using testing::AsText;

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Maps in archives: a zip of two sample maps under Maps/, a 7z whose map takes a mesh from a
// package it ships, a zip under a name that does not say so, and a file that is no archive.
class CatalogArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.IsValid());
    ASSERT_EQ(fixtures::WriteSampleMaps(QString::fromStdString(temp_.path() + "samples")), "");
    sunrise_ = ReadBytes(temp_.path() + "samples/DM-KorvaneSunrise.ut2");
    copper_ = ReadBytes(temp_.path() + "samples/BR-CopperField.ut2");
    WriteZip({{"Maps/DM-KorvaneSunrise.ut2", sunrise_}, {"Maps/BR-CopperField.ut2", copper_}});
    const Bytes map = testing::MapPackage({{"Crates", "", "Crate", "StaticMesh"}}, "");
    temp_.WriteFile(
        "maps/sub/Shipped.7z",
        AsText(WriteArchive(ArchiveFormat::kSevenZip,
                            {{"DM-Shipped.ut2", map},
                             {"StaticMeshes/Crates.usx",
                              testing::ProviderPackage({{"", "", "Crate", "StaticMesh"}})}})));
    temp_.WriteFile("maps/Disguised.bin",
                    AsText(WriteArchive(ArchiveFormat::kZip, {{"DM-Lone.ut2", map}})));
    temp_.WriteFile("maps/notes.txt", "no archive\n");
  }

  void WriteZip(const std::vector<fixtures::ArchiveItem>& items) {
    temp_.WriteFile("maps/Pack.zip", AsText(WriteArchive(ArchiveFormat::kZip, items)));
  }

  CatalogReport Build() {
    CatalogObserver quiet;
    return BuildCatalog({{temp_.path() + "maps"}, temp_.path() + "out", 2, false, {}}, quiet);
  }

  // The entries of catalog.json by their path.
  std::map<std::string, JsonObject> Entries() const {
    std::ifstream in(temp_.path() + "out/catalog.json", std::ios::binary);
    const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, JsonObject> entries;
    for (const JsonObject& entry : ParseCatalogMaps(json).value_or(std::vector<JsonObject>{})) {
      entries.emplace(JsonStringText(*entry.Find("path")).value_or("?"), entry);
    }
    return entries;
  }

  testing::TempFolder temp_;
  Bytes sunrise_;
  Bytes copper_;
};

TEST_F(CatalogArchiveTest, EveryMapInEveryArchiveWithItsPicturesAndDependencies) {
  const CatalogReport report = Build();
  ASSERT_EQ(FatalText(report), "");
  EXPECT_EQ(report.maps, 4U);
  EXPECT_EQ(report.read, 4U);
  EXPECT_TRUE(report.failed.empty());
  const std::map<std::string, JsonObject> entries = Entries();
  ASSERT_EQ(entries.size(), 4U);
  const JsonObject& sunrise = entries.at("Pack.zip//Maps/DM-KorvaneSunrise.ut2");
  EXPECT_EQ(*sunrise.Find("file"),
            korvane::JsonString(temp_.path() + "maps/Pack.zip//Maps/DM-KorvaneSunrise.ut2"));
  EXPECT_EQ(*sunrise.Find("title"), "\"Korvane Sunrise\"");
  const std::vector<std::string> shots = JsonStringList(*sunrise.Find("shots"));
  EXPECT_EQ(shots.size(), 4U);
  for (const std::string& shot : shots) EXPECT_TRUE(fs::exists(temp_.path() + "out/" + shot));
  EXPECT_EQ(*sunrise.Find("size"), std::to_string(fs::file_size(temp_.path() + "maps/Pack.zip")));
  // The archive's own mesh package makes its map complete; the same map alone is not.
  const std::string shipped = *entries.at("sub/Shipped.7z//DM-Shipped.ut2").Find("needs");
  EXPECT_NE(shipped.find("\"complete\":true"), std::string::npos) << shipped;
  EXPECT_NE(shipped.find("\"where\":\"archive\""), std::string::npos) << shipped;
  const std::string lone = *entries.at("Disguised.bin//DM-Lone.ut2").Find("needs");
  EXPECT_NE(lone.find("\"complete\":false"), std::string::npos) << lone;
}

TEST_F(CatalogArchiveTest, UnchangedArchivesAreNotReadAgainAndAChangedOneIs) {
  ASSERT_EQ(FatalText(Build()), "");
  CatalogReport report = Build();
  EXPECT_EQ(report.read, 0U);
  EXPECT_EQ(report.reused, 4U);
  EXPECT_EQ(report.checked, 0U);

  // One map leaves the zip: its entry goes, and its pictures with it.
  const std::string copper_thumb =
      JsonStringText(*Entries().at("Pack.zip//Maps/BR-CopperField.ut2").Find("thumb")).value();
  WriteZip({{"Maps/DM-KorvaneSunrise.ut2", sunrise_}});
  report = Build();
  EXPECT_EQ(report.maps, 3U);
  EXPECT_EQ(report.read, 1U);
  EXPECT_EQ(report.removed, 1U);
  EXPECT_FALSE(fs::exists(temp_.path() + "out/" + copper_thumb));
  EXPECT_TRUE(Entries().contains("Pack.zip//Maps/DM-KorvaneSunrise.ut2"));
}

TEST_F(CatalogArchiveTest, HostileMemberNamesStayInsideTheCatalogue) {
  WriteZip({{"../../DM-Escape.ut2", sunrise_}, {"C:\\Maps\\DM-Drive.ut2", copper_}});
  const CatalogReport report = Build();
  ASSERT_EQ(FatalText(report), "");
  const std::map<std::string, JsonObject> entries = Entries();
  EXPECT_TRUE(entries.contains("Pack.zip//DM-Escape.ut2"));
  EXPECT_TRUE(entries.contains("Pack.zip//Maps/DM-Drive.ut2"));
  EXPECT_FALSE(fs::exists(temp_.path() + "DM-Escape.ut2"));
  for (const auto& [path, entry] : entries) {
    for (const std::string& shot : JsonStringList(*entry.Find("shots"))) {
      EXPECT_TRUE(shot.starts_with("shots/") && shot.find("..") == std::string::npos) << shot;
    }
  }
}

// Packages named without a hyphen are the game's own (Entry, NoIntro, Auto0...), never maps, as
// the window lists them: loose or archived, they get no entry and provide for the maps.
TEST_F(CatalogArchiveTest, PackagesNotNamedAsMapsAreProvidersOnly) {
  // Stock names would be met by any install: these two must be found.
  temp_.WriteFile("maps/DM-UsesDoors.ut2",
                  AsText(testing::MapPackage({{"DoorPack", "", "Door", "StaticMesh"}}, "")));
  temp_.WriteFile("maps/DoorPack.ut2",
                  AsText(testing::ProviderPackage({{"", "", "Door", "StaticMesh"}})));
  for (const char* name :
       {"maps/Entry.ut2", "maps/NoIntro.ut2", "maps/Auto0.ut2", "maps/sub/Auto9.UT2"}) {
    temp_.WriteFile(name, AsText(testing::MapPackage({}, "")));
  }
  temp_.WriteFile(
      "maps/Effects.zip",
      AsText(WriteArchive(
          ArchiveFormat::kZip,
          {{"Maps/DM-Sparks.ut2",
            testing::MapPackage({{"SparkPack", "", "Spark", "StaticMesh"}}, "")},
           {"Maps/SparkPack.ut2", testing::ProviderPackage({{"", "", "Spark", "StaticMesh"}})},
           {"Maps/ParticleExamples.ut2", testing::MapPackage({}, "")}})));
  const CatalogReport report = Build();
  ASSERT_EQ(FatalText(report), "");
  EXPECT_TRUE(report.failed.empty());
  const std::map<std::string, JsonObject> entries = Entries();
  EXPECT_EQ(entries.size(), 6U);
  for (const auto& [path, entry] : entries) {
    EXPECT_NE(SplitPath(path).name.find('-'), std::string::npos) << path;
  }
  for (const char* map : {"DM-UsesDoors.ut2", "Effects.zip//Maps/DM-Sparks.ut2"}) {
    SCOPED_TRACE(map);
    ASSERT_TRUE(entries.contains(map));
    const std::string needs = *entries.at(map).Find("needs");
    EXPECT_NE(needs.find("\"complete\":true"), std::string::npos) << needs;
  }
}

// One map loose, in a zip, in a zip in a zip and compressed for a redirect: each place its
// entry, all with the XXH64 of the map's own bytes, by which the page shows them as one.
TEST_F(CatalogArchiveTest, CopiesOfOneMapShareTheHashOfItsOwnBytes) {
  temp_.WriteFile("maps/copies/DM-KorvaneSunrise.ut2", AsText(sunrise_));
  temp_.WriteFile("maps/copies/DM-KorvaneSunrise.ut2.uz2", AsText(fixtures::WriteUz2(sunrise_)));
  const Bytes inner = WriteArchive(ArchiveFormat::kZip, {{"Maps/DM-KorvaneSunrise.ut2", sunrise_}});
  temp_.WriteFile("maps/copies/Nested.zip",
                  AsText(WriteArchive(ArchiveFormat::kZip, {{"inner.zip", inner}})));
  ASSERT_EQ(FatalText(Build()), "");
  const std::map<std::string, JsonObject> entries = Entries();
  const std::string sunrise = korvane::JsonString(HashText(ContentHash(sunrise_)));
  for (const char* path : {"Pack.zip//Maps/DM-KorvaneSunrise.ut2", "copies/DM-KorvaneSunrise.ut2",
                           "copies/DM-KorvaneSunrise.ut2.uz2//DM-KorvaneSunrise.ut2",
                           "copies/Nested.zip//inner.zip//Maps/DM-KorvaneSunrise.ut2"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(entries.contains(path));
    EXPECT_EQ(*entries.at(path).Find("map_hash"), sunrise);
  }
  EXPECT_EQ(*entries.at("Pack.zip//Maps/BR-CopperField.ut2").Find("map_hash"),
            korvane::JsonString(HashText(ContentHash(copper_))));
  // An archive's own hash stays that of its file.
  EXPECT_NE(*entries.at("Pack.zip//Maps/DM-KorvaneSunrise.ut2").Find("hash"), sunrise);
}

// A member passed over (here a link) fails every run while the archive holds it, not just the
// first; the archive's maps stay.
TEST_F(CatalogArchiveTest, AMemberPassedOverFailsEveryRunUntilItIsGone) {
  WriteZip({{"Maps/DM-KorvaneSunrise.ut2", sunrise_},
            {"Maps/DM-Elsewhere.ut2", {}, fixtures::ArchiveItem::Kind::kSymlink, "/etc/passwd"}});
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const CatalogReport report = Build();
    ASSERT_EQ(FatalText(report), "");
    ASSERT_EQ(report.failed.size(), 1U);
    EXPECT_EQ(report.failed[0].path, temp_.path() + "maps/Pack.zip");
    EXPECT_TRUE(Entries().contains("Pack.zip//Maps/DM-KorvaneSunrise.ut2"));
  }
  WriteZip({{"Maps/DM-KorvaneSunrise.ut2", sunrise_}});
  const CatalogReport report = Build();
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(Build().read, 0U) << "an archive read whole is taken over again";
}

// An archive that cannot be read for a while keeps its maps and their pictures, and fails each
// run until it can be read again.
TEST_F(CatalogArchiveTest, AnArchiveUnreadableForAWhileKeepsItsMapsAndFails) {
  ASSERT_EQ(FatalText(Build()), "");
  const std::map<std::string, JsonObject> before = Entries();
  const std::string zip = temp_.path() + "maps/Pack.zip";
  OpenInterruptionForTesting() = [&](const std::string& path) { return path == zip ? EIO : 0; };
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const CatalogReport report = Build();
    ASSERT_EQ(FatalText(report), "");
    ASSERT_EQ(report.failed.size(), 1U);
    EXPECT_EQ(report.failed[0].path, zip);
    EXPECT_EQ(report.failed[0].errors, std::vector<std::string>{"cannot read the archive: " +
                                                                std::string(std::strerror(EIO))});
    const std::map<std::string, JsonObject> entries = Entries();
    EXPECT_EQ(entries.size(), before.size());
    for (const auto& [path, entry] : before) {
      ASSERT_TRUE(entries.contains(path)) << path;
      EXPECT_EQ(entries.at(path).Text(), entry.Text());
      for (const std::string& shot : JsonStringList(*entry.Find("shots"))) {
        EXPECT_TRUE(fs::exists(temp_.path() + "out/" + shot)) << shot;
      }
    }
  }
  OpenInterruptionForTesting() = nullptr;
  const CatalogReport report = Build();
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(Entries().size(), before.size());
}

// An archive cut short (still being copied, say) keeps the last run's entries of the maps it
// no longer reaches, and fails the run.
TEST_F(CatalogArchiveTest, AnArchiveCutShortKeepsTheMapsItNoLongerReaches) {
  ASSERT_EQ(FatalText(Build()), "");
  const std::string copper = Entries().at("Pack.zip//Maps/BR-CopperField.ut2").Text();
  const std::string zip = temp_.path() + "maps/Pack.zip";
  const Bytes whole = ReadBytes(zip);
  const std::string local_header = "PK\x03\x04";
  const std::size_t second =
      AsText(whole).find(local_header, local_header.size());  // the second member's
  ASSERT_NE(second, std::string::npos);
  temp_.WriteFile("maps/Pack.zip", AsText(whole).substr(0, second + 100));
  const CatalogReport report = Build();
  ASSERT_EQ(FatalText(report), "");
  ASSERT_EQ(report.failed.size(), 1U);
  EXPECT_EQ(report.failed[0].path, zip);
  const std::map<std::string, JsonObject> entries = Entries();
  EXPECT_TRUE(entries.contains("Pack.zip//Maps/DM-KorvaneSunrise.ut2"));
  ASSERT_TRUE(entries.contains("Pack.zip//Maps/BR-CopperField.ut2"));
  EXPECT_EQ(entries.at("Pack.zip//Maps/BR-CopperField.ut2").Text(), copper);
}

}  // namespace
}  // namespace korvane::catalog
