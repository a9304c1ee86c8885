/*
 * Checks ReadMapNeeds, which turns a map package's import table and its level info into the list
 * of packages the map needs, and UsualHomeOfClass, which gives a class its usual file extension
 * and folder. Each test builds a map in memory with the shared fixtures, reads its tables from a
 * byte source, and then reads the needs from that same source. The checks cover the order of the
 * packages, their object paths and classes, and the song.
 */
#include "collection/map_needs.h"

#include <gtest/gtest.h>

#include "collection/map_fixtures.h"
#include "package/byte_source.h"

namespace korvane::collection {
namespace {

using testing::MapImport;

// The tables come from one read of the source, and ReadMapNeeds is then given both the tables and
// the source.
MapNeeds NeedsOf(const std::vector<std::uint8_t>& bytes) {
  package::MemoryByteSource source(bytes);
  const package::PackageTables tables = package::PackageTables::Read(source);
  return ReadMapNeeds(source, tables);
}

TEST(MapNeeds, ListsOutermostPackagesWithTheirObjectsAndUsualFiles) {
  const MapNeeds needs = NeedsOf(testing::MapPackage({{"tablechairs", "", "Chair", "StaticMesh"},
                                                      {"MyTex", "Walls", "Brick", "Texture"},
                                                      {"MyTex", "Walls", "Glow", "Shader"}},
                                                     "KR-From-Below-v2"));
  std::vector<std::string> names;
  for (const NeededPackage& package : needs.packages) names.push_back(package.name);
  // Engine holds the classes; groups and the map's own exports are no packages.
  EXPECT_EQ(names, (std::vector<std::string>{"Engine", "tablechairs", "MyTex"}));
  // This stops the test before the indexing below if the count is wrong, where the EXPECT above
  // would let it run on.
  ASSERT_EQ(needs.packages.size(), 3U);

  // Engine comes first because AddImports calls EngineClass for each object before importing the
  // object's own package. Its objects are therefore the classes themselves, whose class is
  // Core.Class.
  const NeededPackage& engine = needs.packages[0];
  ASSERT_FALSE(engine.objects.empty());
  EXPECT_EQ(engine.objects[0].path, "Engine.StaticMesh");
  EXPECT_EQ(engine.objects[0].class_name, "Core.Class");
  EXPECT_EQ(engine.usual_extension, "u");

  // The chair sits right in its package, so its path has only two parts. The StaticMesh class
  // gives it the usx extension and the StaticMeshes folder.
  const NeededPackage& meshes = needs.packages[1];
  ASSERT_EQ(meshes.objects.size(), 1U);
  EXPECT_EQ(meshes.objects[0].path, "tablechairs.Chair");
  EXPECT_EQ(meshes.objects[0].class_name, "Engine.StaticMesh");
  EXPECT_EQ(meshes.usual_extension, "usx");
  EXPECT_EQ(meshes.usual_folder, "StaticMeshes");

  // Both MyTex imports fold into one needed package. The Walls group shows up only inside the
  // path, and Texture and Shader both lead to utx.
  const NeededPackage& textures = needs.packages[2];
  ASSERT_EQ(textures.objects.size(), 2U);
  EXPECT_EQ(textures.objects[0].path, "MyTex.Walls.Brick");
  EXPECT_EQ(textures.objects[1].class_name, "Engine.Shader");
  EXPECT_EQ(textures.usual_extension, "utx");
  // The song is kept exactly as written, version suffix included.
  EXPECT_EQ(needs.song, "KR-From-Below-v2");
  EXPECT_TRUE(needs.errors.empty());
}

// An empty song makes MapPackage write no Song property at all, so this also covers a map without
// one. "None" counts as no music whatever its letter case.
TEST(MapNeeds, SongNoneOrAbsentMeansNoMusic) {
  for (const std::string_view song : {"None", "none", ""}) {
    SCOPED_TRACE(std::string(song));
    EXPECT_EQ(NeedsOf(testing::MapPackage({}, song)).song, "");
  }
}

// The lookup ignores letter case, so "finalblend" still maps to Textures. A class with no usual
// home, such as Emitter, gives an empty extension and an empty folder.
TEST(MapNeeds, UsualHomesFollowTheClass) {
  const struct {
    std::string_view class_name, extension, folder;
  } cases[] = {{"Class", "u", "System"},
               {"finalblend", "utx", "Textures"},
               {"StaticMesh", "usx", "StaticMeshes"},
               {"SoundGroup", "uax", "Sounds"},
               {"MeshAnimation", "ukx", "Animations"},
               {"Emitter", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.class_name));
    const UsualHome home = UsualHomeOfClass(c.class_name);
    EXPECT_EQ(home.extension, c.extension);
    EXPECT_EQ(home.folder, c.folder);
  }
}

}  // namespace
}  // namespace korvane::collection
