#include "collection/game_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/temp_folder.h"

namespace korvane::collection {
namespace {

TEST(ParseCoreSystem, TakesPathsOfItsSectionOnly) {
  const std::string long_line = "Paths=../" + std::string(kMaxIniLine, 'x') + "/*.utx\n";
  const CoreSystemSettings settings = ParseCoreSystem(
      "[Engine.Engine]\r\nPaths=../Elsewhere/*.u\r\n"
      "[core.system]\r\n"
      "; Paths=../Commented/*.utx\r\n"
      "  paths = ../System/*.u \r\n"
      "PATHS=../Textures/Custom/*.utx\r\n" +
      long_line +
      "Paths=\r\n"
      "MusicPath=../MyMusic\n"
      "[Engine.GameEngine]\nPaths=../After/*.u\n");
  EXPECT_EQ(settings.paths,
            (std::vector<std::string>{"../System/*.u", "../Textures/Custom/*.utx"}));
  EXPECT_EQ(settings.music_path, "../MyMusic");
}

TEST(ParseCoreSystem, StopsAtTheLineCap) {
  std::string text = "[Core.System]\n";
  for (std::size_t i = 0; i < kMaxIniLines; ++i) text += ";\n";
  text += "Paths=../Late/*.u\n";
  EXPECT_TRUE(ParseCoreSystem(text).paths.empty());
}

TEST(ReadGameLayout, ReadsTheIniWithoutLetterCase) {
  testing::TempFolder game;
  ASSERT_TRUE(game.IsValid());
  game.MakeFolder("textures/Custom");
  game.MakeFolder("music");
  game.WriteFile("system/ut2004.INI",
                 "[Core.System]\r\nPaths=..\\Textures\\Custom\\*.utx\r\nPaths=../Maps/*.ut2\r\n");
  const GameLayout layout = ReadGameLayout(game.path());
  EXPECT_EQ(layout.ini, game.path() + "system/ut2004.INI");
  ASSERT_EQ(layout.paths.size(), 2U);
  EXPECT_EQ(layout.paths[0].folder, game.path() + "textures/Custom/");
  EXPECT_EQ(layout.paths[0].pattern, "*.utx");
  EXPECT_EQ(layout.paths[1].folder, game.path() + "Maps/");  // absent: kept as written
  EXPECT_EQ(layout.music_folder, game.path() + "music/");
  EXPECT_TRUE(layout.problems.empty());
}

TEST(ReadGameLayout, FallsBackToAFreshInstallsPaths) {
  testing::TempFolder game;
  ASSERT_TRUE(game.IsValid());
  game.WriteFile("System/UT2004.ini", "[Core.System]\nCachePath=../Cache\n");
  const GameLayout layout = ReadGameLayout(game.path());
  EXPECT_EQ(layout.ini, "");
  ASSERT_EQ(layout.paths.size(), 8U);
  EXPECT_EQ(layout.paths[0].folder, game.path() + "System/");
  EXPECT_EQ(layout.paths[0].pattern, "*.u");
  EXPECT_EQ(layout.paths[5].folder, game.path() + "StaticMeshes/");
  EXPECT_EQ(layout.music_folder, game.path() + "Music/");
  EXPECT_EQ(layout.problems.size(), 1U);  // the ini without paths is named
}

// A game folder named relative to the working folder keeps every ".." of its ini's paths,
// those that climb above the game folder too.
TEST(ReadGameLayout, KeepsTheDotsOfARelativeGameFolder) {
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  temp.WriteFile("game/System/UT2004.ini",
                 "[Core.System]\nPaths=../Maps/*.ut2\nPaths=../../Shared/*.utx\n");
  temp.MakeFolder("game/Maps/Sub");
  temp.MakeFolder("Shared");
  const struct {
    const char* working;  // below the temporary folder
    const char* root;
    const char* maps;
    const char* shared;
  } cases[] = {
      {"game", ".", "./Maps/", "../Shared/"},
      {"game/Maps", "..", "../Maps/", "../../Shared/"},
      {"game/Maps/Sub", "../..", "../../Maps/", "../../../Shared/"},
      {"", "game", "game/Maps/", "./Shared/"},
      {"", "./game/", "./game/Maps/", "./Shared/"},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    std::filesystem::current_path(temp.path() + c.working);
    const GameLayout layout = ReadGameLayout(c.root);
    std::filesystem::current_path(before);
    ASSERT_EQ(layout.paths.size(), 2U);
    EXPECT_EQ(layout.paths[0].folder, c.maps);
    EXPECT_EQ(layout.paths[1].folder, c.shared);
    // The folders named are the ones meant.
    EXPECT_TRUE(std::filesystem::equivalent(temp.path() + c.working + "/" + c.maps,
                                            temp.path() + "game/Maps"));
    EXPECT_TRUE(std::filesystem::equivalent(temp.path() + c.working + "/" + c.shared,
                                            temp.path() + "Shared"));
  }
}

// An ini that cannot be read is named with its reason, and the next one is tried.
TEST(ReadGameLayout, NamesAnIniItCannotRead) {
  const struct {
    const char* what;
    bool folder;
    std::string reason;
  } cases[] = {
      {"a folder", true, std::strerror(EISDIR)},
      {"a file over 4 MiB", false, "larger than 4 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder game;
    ASSERT_TRUE(game.IsValid());
    if (c.folder) {
      game.MakeFolder("System/UT2004.ini");
    } else {
      game.WriteFile("System/UT2004.ini", "[Core.System]\n" + std::string(4 << 20, ';'));
    }
    game.WriteFile("System/UT2003.ini", "[Core.System]\nPaths=../Maps/*.ut2\n");
    const GameLayout layout = ReadGameLayout(game.path());
    EXPECT_EQ(layout.ini, game.path() + "System/UT2003.ini");
    EXPECT_EQ(layout.problems,
              std::vector<std::string>{game.path() + "System/UT2004.ini: " + c.reason});
  }
}

}  // namespace
}  // namespace korvane::collection
