#include "needs/status_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "collection/map_fixtures.h"
#include "support/archive_builder.h"
#include "support/temp_folder.h"

namespace korvane::needs {
namespace {

using collection::DependencyStatus;
using collection::MusicStatus;
using collection::ResolvedMap;
using collection::ResolvedPackage;
using testing::AsText;

ResolvedPackage Package(const char* name, DependencyStatus status) {
  ResolvedPackage package;
  package.needed.name = name;
  package.status = status;
  return package;
}

// Which verdict wins when a map has several faults, and the word the list shows for it.
TEST(StatusOf, PackagesComeFirstThenConflictsThenTheSong) {
  ResolvedPackage twice = Package("Meshes", DependencyStatus::kFound);
  twice.copies.resize(2);
  const struct Case {
    const char* name;
    std::vector<ResolvedPackage> packages;
    MusicStatus music;
    LoadVerdict verdict;
    const char* word;
    const char* sentence;
  } cases[] = {
      {"all there",
       {Package("Engine", DependencyStatus::kStock), Package("Meshes", DependencyStatus::kFound)},
       MusicStatus::kFound,
       LoadVerdict::kComplete,
       "complete",
       "complete"},
      {"music unknown counts as there",
       {},
       MusicStatus::kUnknown,
       LoadVerdict::kComplete,
       "complete",
       "complete"},
      {"one missing",
       {Package("Meshes", DependencyStatus::kMissing)},
       MusicStatus::kMissing,
       LoadVerdict::kNeedsPackages,
       "needs 1",
       "needs 1 package"},
      {"missing, partial and unreadable",
       {Package("A", DependencyStatus::kMissing), Package("B", DependencyStatus::kPartial),
        Package("C", DependencyStatus::kUnreadable), twice},
       MusicStatus::kFound,
       LoadVerdict::kNeedsPackages,
       "needs 3",
       "needs 3 packages"},
      {"conflict",
       {twice},
       MusicStatus::kMissing,
       LoadVerdict::kConflict,
       "conflict",
       "conflict: copies of a package differ"},
      {"only the song",
       {},
       MusicStatus::kMissing,
       LoadVerdict::kNeedsMusic,
       "music",
       "needs its music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolvedMap map;
    map.packages = c.packages;
    for (ResolvedPackage& package : map.packages) {
      if (package.status == DependencyStatus::kPartial ||
          package.status == DependencyStatus::kUnreadable) {
        package.provider.emplace();
        package.provider->path = "/maps/x";
      }
    }
    map.music = c.music;
    map.song = "Song";
    const LoadStatus status = StatusOf(map);
    EXPECT_EQ(status.verdict, c.verdict);
    EXPECT_EQ(StatusWord(status), c.word);
    EXPECT_EQ(StatusSentence(status), c.sentence);
  }
}

std::string MapWithMeshes() {
  return AsText(testing::MapPackage({{"tablechairs", "", "Chair", "StaticMesh"}}, ""));
}

std::string Meshes() { return AsText(testing::ProviderPackage({{"", "", "Chair", "StaticMesh"}})); }

using Found = std::map<std::string, LoadStatus>;

Found CheckFolder(StatusChecker& checker, const std::string& folder,
                  const std::vector<std::string>& maps) {
  Found found;
  checker.CheckFolder(
      folder, maps, [&](const std::string& name, const LoadStatus& s) { found[name] = s; },
      [] { return false; });
  return found;
}

TEST(StatusChecker, AMapLoadsWhenThePackageItNeedsLiesBesideIt) {
  testing::TempFolder temp;
  temp.WriteFile("maps/DM-2PP.ut2", MapWithMeshes());
  temp.WriteFile("maps/Broken-Map.ut2", "no package");
  StatusChecker checker({});
  const std::string folder = temp.path() + "maps/";

  Found found = CheckFolder(checker, folder, {"DM-2PP.ut2", "Broken-Map.ut2"});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(StatusWord(found["DM-2PP.ut2"]), "needs 1");
  ASSERT_EQ(found["DM-2PP.ut2"].lines.size(), 1u);
  EXPECT_EQ(found["DM-2PP.ut2"].lines[0],
            "tablechairs: missing (usually StaticMeshes/tablechairs.usx)");
  EXPECT_EQ(found["Broken-Map.ut2"].verdict, LoadVerdict::kUnknown);
  EXPECT_FALSE(found["Broken-Map.ut2"].error.empty());
  // Kept for the file as it is.
  ASSERT_TRUE(checker.Known(folder + "DM-2PP.ut2"));
  EXPECT_EQ(checker.Known(folder + "DM-2PP.ut2")->verdict, LoadVerdict::kNeedsPackages);
  EXPECT_FALSE(checker.Known(folder + "DM-Other.ut2"));

  // A package in a subfolder is not beside the map; one in the folder is.
  temp.WriteFile("maps/StaticMeshes/tablechairs.usx", Meshes());
  EXPECT_EQ(StatusWord(CheckFolder(checker, folder, {"DM-2PP.ut2"})["DM-2PP.ut2"]), "needs 1");
  temp.WriteFile("maps/tablechairs.usx", Meshes());
  EXPECT_EQ(StatusWord(CheckFolder(checker, folder, {"DM-2PP.ut2"})["DM-2PP.ut2"]), "complete");
}

TEST(StatusChecker, AnArchivesMapsUseTheArchivesOwnPackages) {
  testing::TempFolder temp;
  const auto bytes = [](const std::string& text) {
    return fixtures::Bytes(text.begin(), text.end());
  };
  const fixtures::Bytes zip = fixtures::WriteArchive(
      fixtures::ArchiveFormat::kZip,
      {{"Maps/DM-2PP.ut2", bytes(MapWithMeshes())},
       {"StaticMeshes/tablechairs.usx", bytes(Meshes())},
       {"Other/DM-Alone.ut2",
        bytes(AsText(testing::MapPackage({{"Nowhere", "", "Crate", "StaticMesh"}}, "")))}});
  const std::string archive = temp.WriteFile("pack.zip", std::string(zip.begin(), zip.end()));
  StatusChecker checker({});
  Found found;
  checker.CheckArchive(
      archive, [&](const std::string& name, const LoadStatus& s) { found[name] = s; },
      [] { return false; });
  EXPECT_EQ(StatusWord(found["Maps/DM-2PP.ut2"]), "complete");
  EXPECT_EQ(StatusWord(found["Other/DM-Alone.ut2"]), "needs 1");
  ASSERT_TRUE(checker.Known(archive + "//Maps/DM-2PP.ut2"));

  // A cancelled check reports nothing more.
  Found none;
  checker.CheckArchive(
      archive, [&](const std::string& name, const LoadStatus& s) { none[name] = s; },
      [] { return true; });
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace korvane::needs
