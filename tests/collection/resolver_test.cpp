/*
 * Exercises Resolver, which gives every package a map needs a status by looking it up in a
 * ProviderIndex. The index is built from collection folders, from game installs read through their
 * ini paths, and from a game's download cache. Each test writes provider packages into a temporary
 * folder, indexes it, and resolves a map built in memory. It then checks the statuses, the chosen
 * provider, the lacking objects, the chain of needers and depths, copies with differing GUIDs, and
 * the music. The stock_applies flag decides whether Engine and Core count as stock without any
 * file.
 */
#include "collection/resolver.h"

#include <gtest/gtest.h>

#include <set>

#include "collection/map_fixtures.h"
#include "package/byte_source.h"
#include "support/temp_folder.h"

namespace korvane::collection {
namespace {

using testing::AsText;
using testing::MapImport;
using testing::ProviderPackage;

// Reads the tables first, then runs ReadMapNeeds on the same source.
MapNeeds NeedsOf(const std::vector<std::uint8_t>& bytes) {
  package::MemoryByteSource source(bytes);
  return ReadMapNeeds(source, package::PackageTables::Read(source));
}

// Linear search by name. It returns null when no resolved package has that name, which the status
// loop asserts against before dereferencing.
const ResolvedPackage* Find(const ResolvedMap& map, std::string_view name) {
  for (const ResolvedPackage& package : map.packages) {
    if (package.needed.name == name) return &package;
  }
  return nullptr;
}

// Each test gets its own temporary folder, and SetUp stops the test if the folder could not be
// made.
class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.IsValid()); }
  testing::TempFolder folder_;
};

TEST_F(ResolverTest, GivesEachDependencyItsStatus) {
  // A collection whose file names differ in letter case from the map's imports.
  folder_.WriteFile("with/StaticMeshes/TABLECHAIRS.USX",
                    AsText(ProviderPackage({{"", "", "Chair", "StaticMesh"}})));
  // This file is found even though it is nested two folders deep and its group and object names
  // differ in case from the map's, so matching ignores case along the whole path.
  folder_.WriteFile("with/deeper/Textures/mytex.utx",
                    AsText(ProviderPackage({{"", "walls", "BRICK", "Texture"}})));
  // OldTex holds Walls.Brick but neither Walls.Glow nor a Brick outside any group. Two of the
  // map's three OldTex imports are therefore lacking.
  folder_.WriteFile("with/OldTex.utx",
                    AsText(ProviderPackage({{"", "Walls", "Brick", "Texture"}})));
  // Bytes that are no package make the dependency unreadable, with an error text, rather than
  // missing.
  folder_.WriteFile("with/Broken.utx", "not a package at all");
  ProviderIndex index;
  index.AddCollection(folder_.path() + "with");
  // Because stock applies, Engine and Core resolve as stock without any file in the collection.
  Resolver resolver(index, /*stock_applies=*/true);

  const ResolvedMap map = resolver.Resolve(NeedsOf(
      testing::MapPackage({{"tablechairs", "", "Chair", "StaticMesh"},
                           {"MyTex", "Walls", "Brick", "Texture"},
                           {"OldTex", "Walls", "Brick", "Texture"},
                           {"OldTex", "Walls", "Glow", "Texture"},
                           {"OldTex", "", "Brick", "Texture"},  // the same name outside the group
                           {"Broken", "", "Thing", "Texture"},
                           {"Nowhere", "", "Crate", "StaticMesh"}},
                          "")));

  const struct {
    std::string_view name;
    DependencyStatus status;
  } expected[] = {
      {"Engine", DependencyStatus::kStock},      {"tablechairs", DependencyStatus::kFound},
      {"MyTex", DependencyStatus::kFound},       {"OldTex", DependencyStatus::kPartial},
      {"Broken", DependencyStatus::kUnreadable}, {"Nowhere", DependencyStatus::kMissing},
      {"Core", DependencyStatus::kStock}};  // the class of MyTex's groups
  // The count is exact, so any extra package reached while following found providers would fail
  // here. The order is not checked, because each entry is looked up by name.
  ASSERT_EQ(map.packages.size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.name));
    const ResolvedPackage* package = Find(map, e.name);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->status, e.status);
  }
  // The provider path keeps the file's own letter case, not the case used by the import.
  EXPECT_EQ(Find(map, "tablechairs")->provider->path,
            folder_.path() + "with/StaticMeshes/TABLECHAIRS.USX");
  EXPECT_EQ(Find(map, "tablechairs")->provider->kind, ProviderKind::kCollection);
  const ResolvedPackage& partial = *Find(map, "OldTex");
  // Lacking objects come in import order: Walls.Glow first, then the Brick outside any group,
  // which Walls.Brick does not satisfy.
  ASSERT_EQ(partial.lacking.size(), 2U);
  EXPECT_EQ(partial.lacking[0].path, "OldTex.Walls.Glow");
  EXPECT_EQ(partial.lacking[1].path, "OldTex.Brick");
  EXPECT_FALSE(Find(map, "Broken")->error.empty());
  // Even a missing package keeps the usual folder worked out from its class.
  EXPECT_EQ(Find(map, "Nowhere")->needed.usual_folder, "StaticMeshes");
  // The map asks for no song, so its music is none rather than missing.
  EXPECT_EQ(map.music, MusicStatus::kNone);
  EXPECT_FALSE(map.Complete());
}

// An object with the right name but another class counts as absent, which leaves the package only
// partial.
TEST_F(ResolverTest, AClassOfAnotherKindIsNoMatch) {
  folder_.WriteFile("with/MyTex.utx", AsText(ProviderPackage({{"", "", "Brick", "Shader"}})));
  ProviderIndex index;
  index.AddCollection(folder_.path() + "with");
  const ResolvedMap map =
      Resolver(index, true)
          .Resolve(NeedsOf(testing::MapPackage({{"MyTex", "", "Brick", "Texture"}}, "")));
  EXPECT_EQ(Find(map, "MyTex")->status, DependencyStatus::kPartial);
}

TEST_F(ResolverTest, AGameProvidesAlongItsOwnPathsAndStockNoLongerApplies) {
  // The custom path comes first, so its copy wins over the one in Textures.
  folder_.WriteFile("game/System/UT2004.ini",
                    "[Core.System]\nPaths=../Textures/Custom/*.utx\nPaths=../Textures/*.utx\n");
  folder_.WriteFile("game/Textures/Custom/MyTex.utx",
                    AsText(ProviderPackage({{"", "Walls", "Brick", "Texture"}})));
  // An unreadable copy on a later path does not spoil the find on the earlier path.
  folder_.WriteFile("game/Textures/MyTex.utx", "an older copy that cannot be read");
  folder_.WriteFile("game/StaticMeshes/Meshes.usx",
                    AsText(ProviderPackage({{"", "", "Crate", "StaticMesh"}})));
  // The folder, the extension and the song name all differ in letter case from the map's Song
  // value, and the file is still found.
  folder_.WriteFile("game/MUSIC/kr-from-below.OGG", "music");
  ProviderIndex index;
  // ReadGameLayout reads the ini under System to learn which folders the game loads packages from.
  index.AddGame(ReadGameLayout(folder_.path() + "game"));
  // With stock off, Engine has to be found as a file like any other package.
  Resolver resolver(index, /*stock_applies=*/false);

  const ResolvedMap map = resolver.Resolve(NeedsOf(testing::MapPackage(
      {{"MyTex", "Walls", "Brick", "Texture"}, {"Meshes", "", "Crate", "StaticMesh"}},
      "KR-From-Below")));
  EXPECT_EQ(Find(map, "MyTex")->status, DependencyStatus::kFound);
  EXPECT_EQ(Find(map, "MyTex")->provider->path, folder_.path() + "game/Textures/Custom/MyTex.utx");
  EXPECT_EQ(Find(map, "MyTex")->provider->kind, ProviderKind::kGame);
  // Not on the ini's paths, so the game does not load it.
  EXPECT_EQ(Find(map, "Meshes")->status, DependencyStatus::kMissing);
  // Engine is not installed in this game folder.
  EXPECT_EQ(Find(map, "Engine")->status, DependencyStatus::kMissing);
  EXPECT_EQ(map.music, MusicStatus::kFound);
  EXPECT_EQ(map.music_file->path, folder_.path() + "game/MUSIC/kr-from-below.OGG");
}

// With no game there is nowhere to look for music, so it stays unknown and the map still counts as
// complete. A game that lacks the file makes the music missing instead.
TEST_F(ResolverTest, MusicIsMissingOnlyWhereAGameCouldHoldIt) {
  folder_.MakeFolder("game/System");
  const MapNeeds needs = NeedsOf(testing::MapPackage({}, "Lost-Song"));
  ProviderIndex without_game;
  EXPECT_EQ(Resolver(without_game, true).Resolve(needs).music, MusicStatus::kUnknown);
  EXPECT_TRUE(Resolver(without_game, true).Resolve(needs).Complete());
  ProviderIndex with_game;
  with_game.AddGame(ReadGameLayout(folder_.path() + "game"));
  const ResolvedMap map = Resolver(with_game, false).Resolve(needs);
  EXPECT_EQ(map.music, MusicStatus::kMissing);
  EXPECT_FALSE(map.Complete());
}

TEST_F(ResolverTest, FollowsTheNeedsOfFoundPackages) {
  // The map takes a mesh whose package takes its skin from a texture package; that one is an
  // older build without the skin, and takes a sound nobody has. The stock Engine is not opened.
  folder_.WriteFile("with/Meshes.usx",
                    AsText(ProviderPackage({{"", "", "Crate", "StaticMesh"}},
                                           {{"Skins", "Wood", "Plank", "Texture"}})));
  folder_.WriteFile("with/Skins.utx", AsText(ProviderPackage({{"", "Wood", "Bark", "Texture"}},
                                                             {{"Creaks", "", "Creak", "Sound"}})));
  ProviderIndex index;
  index.AddCollection(folder_.path() + "with");
  const MapNeeds needs = NeedsOf(testing::MapPackage({{"Meshes", "", "Crate", "StaticMesh"}}, ""));
  // The same whether the packages' tables are read as they are met or ahead, in parallel.
  for (const bool read_ahead : {false, true}) {
    SCOPED_TRACE(read_ahead ? "read ahead" : "read as met");
    Resolver resolver(index, true);
    if (read_ahead) {
      const MapNeeds* maps[] = {&needs};
      resolver.ReadAhead(maps, 2);
    }
    // The second argument names the map, and that name appears in needed_by for the map's own
    // imports.
    const ResolvedMap map = resolver.Resolve(needs, "DM-Deep");

    // Packages are listed in the order they are met. Meshes is at depth 0, Skins, which Meshes
    // needs, is at depth 1, and Creaks and Core, which Skins needs, are at depth 2. Engine is
    // listed once with all three needers and keeps depth 0, where it was first met.
    const struct {
      std::string_view name;
      DependencyStatus status;
      int depth;
      std::vector<std::string> needed_by;
    } expected[] = {
        {"Engine", DependencyStatus::kStock, 0, {"DM-Deep", "Meshes", "Skins"}},
        {"Meshes", DependencyStatus::kFound, 0, {"DM-Deep"}},
        {"Skins", DependencyStatus::kPartial, 1, {"Meshes"}},
        {"Creaks", DependencyStatus::kMissing, 2, {"Skins"}},
        {"Core", DependencyStatus::kStock, 2, {"Skins"}},  // the class of its groups
    };
    ASSERT_EQ(map.packages.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(std::string(expected[i].name));
      EXPECT_EQ(map.packages[i].needed.name, expected[i].name);
      EXPECT_EQ(map.packages[i].status, expected[i].status);
      EXPECT_EQ(map.packages[i].depth, expected[i].depth);
      EXPECT_EQ(map.packages[i].needed_by, expected[i].needed_by);
    }
    // Skins holds Wood.Bark, but the mesh asks for Wood.Plank.
    ASSERT_EQ(map.packages[2].lacking.size(), 1U);
    EXPECT_EQ(map.packages[2].lacking[0].path, "Skins.Wood.Plank");
    // Creaks is never found, and its folder comes from the Sound class of the import.
    EXPECT_EQ(map.packages[3].needed.usual_folder, "Sounds");
    // The chain ends on its own, so no cut is recorded.
    EXPECT_FALSE(map.depth_capped);
    EXPECT_FALSE(map.Complete());
  }
}

TEST_F(ResolverTest, ACycleBetweenTwoPackagesEnds) {
  // Each takes an object of the other; the map takes from one of them, and from the other an
  // object only the second importer adds.
  folder_.WriteFile("with/Left.utx", AsText(ProviderPackage({{"", "", "A", "Texture"}},
                                                            {{"Right", "", "B", "Texture"}})));
  folder_.WriteFile(
      "with/Right.utx",
      AsText(ProviderPackage({{"", "", "B", "Texture"}}, {{"Left", "", "Missing", "Texture"}})));
  ProviderIndex index;
  index.AddCollection(folder_.path() + "with");
  // Resolution ends even though Left and Right need each other. When Right asks for Left again,
  // Left gains a needer instead of a second entry.
  const ResolvedMap map =
      Resolver(index, true)
          .Resolve(NeedsOf(testing::MapPackage({{"Left", "", "A", "Texture"}}, "")), "DM-Loop");
  ASSERT_EQ(map.packages.size(), 3U);  // Engine, Left, Right
  const ResolvedPackage& left = *Find(map, "Left");
  // Left is partial even though the map's own A is present, because Right asks for Missing, which
  // Left does not export.
  EXPECT_EQ(left.needed_by, (std::vector<std::string>{"DM-Loop", "Right"}));
  EXPECT_EQ(left.status, DependencyStatus::kPartial);
  ASSERT_EQ(left.lacking.size(), 1U);
  EXPECT_EQ(left.lacking[0].path, "Left.Missing");
  EXPECT_EQ(Find(map, "Right")->status, DependencyStatus::kFound);
  EXPECT_EQ(Find(map, "Right")->needed_by, (std::vector<std::string>{"Left"}));
}

TEST_F(ResolverTest, AChainDeeperThanTheCapIsCut) {
  // P0 needs P1 needs P2 ... each found.
  for (int i = 0; i <= kMaxDependencyDepth + 1; ++i) {
    folder_.WriteFile("with/P" + std::to_string(i) + ".utx",
                      AsText(ProviderPackage({{"", "", "T", "Texture"}},
                                             {{"P" + std::to_string(i + 1), "", "T", "Texture"}})));
  }
  ProviderIndex index;
  index.AddCollection(folder_.path() + "with");
  const ResolvedMap map =
      Resolver(index, true).Resolve(NeedsOf(testing::MapPackage({{"P0", "", "T", "Texture"}}, "")));
  EXPECT_TRUE(map.depth_capped);
  EXPECT_EQ(map.packages.back().depth, kMaxDependencyDepth);
}

TEST_F(ResolverTest, CopiesOfOtherBuildsAreAConflict) {
  const std::vector<std::uint8_t> brick = ProviderPackage({{"", "", "Brick", "Texture"}});
  // The game's copy is loaded; a collection holds another build of it and a byte-equal copy
  // of the mesh package, which is no conflict.
  folder_.WriteFile("game/Textures/MyTex.utx", AsText(brick));
  // These are the same bytes with the header GUID rewritten, which makes this another build of the
  // package.
  folder_.WriteFile("with/a/mytex.UTX", AsText(testing::WithGuid(brick, 7)));
  folder_.WriteFile("with/b/MyTex.utx", AsText(brick));
  const std::string meshes = AsText(ProviderPackage({{"", "", "Crate", "StaticMesh"}}));
  folder_.WriteFile("game/StaticMeshes/Meshes.usx", meshes);
  folder_.WriteFile("with/Meshes.usx", meshes);
  ProviderIndex index;
  index.AddGame(ReadGameLayout(folder_.path() + "game"));
  index.AddCollection(folder_.path() + "with");
  const ResolvedMap map =
      Resolver(index, true)
          .Resolve(NeedsOf(testing::MapPackage(
              {{"MyTex", "", "Brick", "Texture"}, {"Meshes", "", "Crate", "StaticMesh"}}, "")));

  // Copies are listed only when builds differ. Meshes has two byte-equal files and no entries,
  // while MyTex lists all three files, the game's first.
  EXPECT_TRUE(Find(map, "Meshes")->copies.empty());
  const ResolvedPackage& tex = *Find(map, "MyTex");
  EXPECT_EQ(tex.status, DependencyStatus::kFound);
  ASSERT_EQ(tex.copies.size(), 3U);
  EXPECT_EQ(tex.copies[0].provider.path, folder_.path() + "game/Textures/MyTex.utx");
  EXPECT_EQ(tex.copies[0].provider.kind, ProviderKind::kGame);
  // The first copy is the one that gets loaded, so its GUID is the package's own.
  EXPECT_EQ(*tex.copies[0].guid, *tex.guid);
  std::set<std::string> guids;
  for (const PackageCopy& copy : tex.copies) guids.insert(GuidText(copy.guid.value()));
  // Three copies carry two distinct GUIDs: the game's file and b's share one, and a's has the
  // seeded one.
  EXPECT_EQ(guids.size(), 2U);
}

TEST_F(ResolverTest, TheDownloadCacheProvidesWhatItStillHolds) {
  const std::string key = "0123456789ABCDEF0123456789ABCDEF";
  // The CRLF line ends and the CachePath, taken relative to System, point the index at MyCache.
  folder_.WriteFile("game/System/UT2004.ini",
                    "[Core.System]\r\nPaths=../Textures/*.utx\r\nCachePath=../MyCache\r\n");
  // cache.ini names both entries, but only the -1 file is written, so Purged is named yet no
  // longer held.
  folder_.WriteFile("game/MyCache/cache.ini",
                    "[Cache]\r\n" + key + "-1=Kept.utx\r\n" + key + "-2=Purged.usx\r\n");
  // The cached file is reached through its key name with an upper-case UXX extension, not through
  // the package name.
  folder_.WriteFile("game/MyCache/" + key + "-1.UXX",
                    AsText(ProviderPackage({{"", "", "Brick", "Texture"}})));
  ProviderIndex index;
  index.AddGame(ReadGameLayout(folder_.path() + "game"));
  const ResolvedMap map =
      Resolver(index, false)
          .Resolve(NeedsOf(testing::MapPackage(
              {{"Kept", "", "Brick", "Texture"}, {"Purged", "", "Crate", "StaticMesh"}}, "")));
  EXPECT_EQ(Find(map, "Kept")->status, DependencyStatus::kFound);
  EXPECT_EQ(Find(map, "Kept")->provider->kind, ProviderKind::kCache);
  EXPECT_EQ(Find(map, "Kept")->provider->path, folder_.path() + "game/MyCache/" + key + "-1.UXX");
  EXPECT_EQ(Find(map, "Purged")->status, DependencyStatus::kMissing);
}

}  // namespace
}  // namespace korvane::collection
