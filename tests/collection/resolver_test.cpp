#include "collection/resolver.h"

#include <gtest/gtest.h>

#include "collection/map_fixtures.h"
#include "package/byte_source.h"
#include "support/temp_folder.h"

namespace korvane::collection {
namespace {

using testing::AsText;
using testing::MapImport;
using testing::ProviderPackage;

MapNeeds NeedsOf(const std::vector<std::uint8_t>& bytes) {
  package::MemoryByteSource source(bytes);
  return ReadMapNeeds(source, package::PackageTables::Read(source));
}

const ResolvedPackage* Find(const ResolvedMap& map, std::string_view name) {
  for (const ResolvedPackage& package : map.packages) {
    if (package.needed.name == name) return &package;
  }
  return nullptr;
}

class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.IsValid()); }
  testing::TempFolder folder_;
};

TEST_F(ResolverTest, GivesEachDependencyItsStatus) {
  // A collection whose file names differ in letter case from the map's imports.
  folder_.WriteFile("with/StaticMeshes/TABLECHAIRS.USX",
                    AsText(ProviderPackage({{"", "", "Chair", "StaticMesh"}})));
  folder_.WriteFile("with/deeper/Textures/mytex.utx",
                    AsText(ProviderPackage({{"", "walls", "BRICK", "Texture"}})));
  folder_.WriteFile("with/OldTex.utx",
                    AsText(ProviderPackage({{"", "Walls", "Brick", "Texture"}})));
  folder_.WriteFile("with/Broken.utx", "not a package at all");
  ProviderIndex index;
  index.AddCollection(folder_.path() + "with");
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
      {"Broken", DependencyStatus::kUnreadable}, {"Nowhere", DependencyStatus::kMissing}};
  ASSERT_EQ(map.packages.size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.name));
    const ResolvedPackage* package = Find(map, e.name);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->status, e.status);
  }
  EXPECT_EQ(Find(map, "tablechairs")->provider->path,
            folder_.path() + "with/StaticMeshes/TABLECHAIRS.USX");
  EXPECT_EQ(Find(map, "tablechairs")->provider->kind, ProviderKind::kCollection);
  const ResolvedPackage& partial = *Find(map, "OldTex");
  ASSERT_EQ(partial.lacking.size(), 2U);
  EXPECT_EQ(partial.lacking[0].path, "OldTex.Walls.Glow");
  EXPECT_EQ(partial.lacking[1].path, "OldTex.Brick");
  EXPECT_FALSE(Find(map, "Broken")->error.empty());
  EXPECT_EQ(Find(map, "Nowhere")->needed.usual_folder, "StaticMeshes");
  EXPECT_EQ(map.music, MusicStatus::kNone);
  EXPECT_FALSE(map.Complete());
}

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
  folder_.WriteFile("game/Textures/MyTex.utx", "an older copy that cannot be read");
  folder_.WriteFile("game/StaticMeshes/Meshes.usx",
                    AsText(ProviderPackage({{"", "", "Crate", "StaticMesh"}})));
  folder_.WriteFile("game/MUSIC/kr-from-below.OGG", "music");
  ProviderIndex index;
  index.AddGame(ReadGameLayout(folder_.path() + "game"));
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

}  // namespace
}  // namespace korvane::collection
