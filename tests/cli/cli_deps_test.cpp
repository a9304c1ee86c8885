#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "collection/map_fixtures.h"
#include "support/archive_builder.h"
#include "support/cli_runner.h"
#include "support/table_package_builder.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using fixtures::CliRun;
using fixtures::RunCli;
using testing::AsText;
using testing::MapPackage;
using testing::ProviderPackage;

// A code package holding the given classes, as Engine.u does.
std::string CodePackage(const std::vector<std::string_view>& classes) {
  fixtures::TablePackageBuilder package;
  for (const std::string_view name : classes) package.Export(0, 0, name, 0x00070004, 0, 0);
  return AsText(package.Build());
}

// A game whose ini names its folders in other letter case than the disk, a collection, and
// maps that need from both.
class CliDepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    folder_.WriteFile("game/System/UT2004.ini",
                      "[Core.System]\r\nPaths=../system/*.u\r\nPaths=../TEXTURES/*.UTX\r\n");
    folder_.WriteFile("game/System/Engine.u", CodePackage({"Texture", "StaticMesh", "LevelInfo"}));
    folder_.WriteFile("game/System/Core.u", CodePackage({"Package"}));  // the class of groups
    folder_.WriteFile("game/Textures/MyTex.utx",
                      AsText(ProviderPackage({{"", "Walls", "Brick", "Texture"}})));
    folder_.WriteFile("game/Music/KR-Song.ogg", "music");
    const fixtures::Bytes meshes = ProviderPackage({{"", "", "Chair", "StaticMesh"}});
    folder_.WriteFile("with/StaticMeshes/tablechairs.usx", AsText(meshes));
    const fixtures::Bytes map = MapPackage(
        {{"mytex", "walls", "brick", "Texture"}, {"tablechairs", "", "Chair", "StaticMesh"}},
        "KR-Song");
    folder_.WriteFile("maps/DM-Whole.ut2", AsText(map));
    folder_.WriteFile("maps/DM-Lacking.ut2",
                      AsText(MapPackage({{"MyTex", "Walls", "Glow", "Texture"},
                                         {"Nowhere", "", "Crate", "StaticMesh"}},
                                        "KR-Lost")));
    folder_.WriteFile("maps/notes.txt", "not a map");
    // A mesh package that takes its skin from a texture package nobody has, and another build
    // of the game's texture package.
    folder_.WriteFile("deep/Meshes.usx",
                      AsText(ProviderPackage({{"", "", "Crate", "StaticMesh"}},
                                             {{"Skins", "Wood", "Plank", "Texture"}})));
    folder_.WriteFile("maps/DM-Deep.ut2",
                      AsText(MapPackage({{"Meshes", "", "Crate", "StaticMesh"}}, "")));
    // The map with the mesh package it takes from, and alone.
    folder_.WriteFile("archives/Whole.zip",
                      AsText(fixtures::WriteArchive(
                          fixtures::ArchiveFormat::kZip,
                          {{"Maps/DM-Whole.ut2", map}, {"StaticMeshes/TableChairs.usx", meshes}})));
    folder_.WriteFile("archives/Alone.7z",
                      AsText(fixtures::WriteArchive(fixtures::ArchiveFormat::kSevenZip,
                                                    {{"DM-Whole.ut2", map}})));
    folder_.WriteFile(
        "other/MyTex.utx",
        AsText(testing::WithGuid(ProviderPackage({{"", "Walls", "Brick", "Texture"}}), 1)));
  }

  std::string At(const std::string& name) const { return folder_.path() + name; }

  // Runs the program with a home folder and Wine prefix of the test's own, so that only the
  // games the test puts there are found.
  CliRun Run(const QStringList& args) const {
    return RunCli(args, {{"HOME", QString::fromStdString(At("home"))},
                         {"WINEPREFIX", QString::fromStdString(At("wine"))}});
  }

  testing::TempFolder folder_;
};

TEST_F(CliDepsTest, StatusesAndExitCodes) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out_has;
    std::vector<std::string> err_has;
  } cases[] = {
      {"complete against a game and a collection",
       {"--game", "game", "--with", "with", "maps/DM-Whole.ut2"},
       0,
       {"maps/DM-Whole.ut2: complete (4 packages, music found)\n"},
       {}},
      {"stock without a game; music unknown",
       {"--with", "with", "maps/DM-Whole.ut2"},
       1,
       {"maps/DM-Whole.ut2: incomplete (1 of 3 packages not met, music unknown)\n",
        "  missing     mytex (usually Textures/mytex.utx)\n"},
       {}},
      {"a package's own needs, with what needs them",
       {"--with", "deep", "maps/DM-Deep.ut2"},
       1,
       {"maps/DM-Deep.ut2: incomplete (1 of 3 packages not met, no music)\n"
        "  missing     Skins (usually Textures/Skins.utx), needed by Meshes\n"},
       {}},
      {"another build of a package is a conflict, not a failure",
       {"--game", "game", "--with", "with", "--with", "other", "maps/DM-Whole.ut2"},
       0,
       {"maps/DM-Whole.ut2: complete (4 packages, music found)\n"
        "  conflict    mytex: 2 copies, not all one build\n"
        "                7E7F808182838485868788898A8B8C8D  {root}game/Textures/MyTex.utx "
        "(game, loaded)\n"
        "                25262728292A2B2C2D2E2F3031323334  {root}other/MyTex.utx (collection)\n"},
       {}},
      {"complete with two collections and the stock list",
       {"--with", "with", "--with", "game/Textures", "maps/DM-Whole.ut2"},
       0,
       {"maps/DM-Whole.ut2: complete (4 packages, music unknown)\n"},
       {}},
      {"partial, missing and missing music",
       {"--game", "game", "maps/DM-Whole.ut2", "maps/DM-Lacking.ut2"},
       1,
       {"maps/DM-Whole.ut2: incomplete (1 of 4 packages not met, music found)\n"
        "  missing     tablechairs (usually StaticMeshes/tablechairs.usx)\n",
        "maps/DM-Lacking.ut2: incomplete (2 of 4 packages not met, music missing)\n"
        "  partial     MyTex: {root}game/Textures/MyTex.utx (game) lacks MyTex.Walls.Glow "
        "(Engine.Texture)\n"
        "  missing     Nowhere (usually StaticMeshes/Nowhere.usx)\n"
        "  missing     music KR-Lost (usually Music/KR-Lost.ogg)\n"},
       {}},
      {"not a package",
       {"--with", "with", "maps/notes.txt", "maps/DM-Whole.ut2"},
       1,
       {"maps/DM-Whole.ut2: "},
       {"maps/notes.txt: not an Unreal package"}},
      {"a game folder that is not there",
       {"--game", "nogame", "maps/DM-Whole.ut2"},
       1,
       {},
       {"nogame: not a folder"}},
      {"an archive that ships the packages its map needs",
       {"--game", "game", "archives/Whole.zip"},
       0,
       {"archives/Whole.zip//Maps/DM-Whole.ut2: complete (4 packages, music found)\n"},
       {}},
      {"an archive's packages provide for its own maps only",
       {"--game", "game", "archives/Whole.zip", "archives/Alone.7z"},
       1,
       {"archives/Alone.7z//DM-Whole.ut2: incomplete (1 of 4 packages not met, music found)\n"
        "  missing     tablechairs (usually StaticMeshes/tablechairs.usx)\n"},
       {}},
      {"no package", {"--game", "game"}, 2, {}, {"missing PACKAGE"}},
      {"option without its folder", {"maps/DM-Whole.ut2", "--with"}, 2, {}, {"needs a DIR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args{"deps"};
    for (const std::string& arg : c.args) {
      const bool option = arg.starts_with("--");
      args << QString::fromStdString(option ? arg : At(arg));
    }
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    for (std::string expected : c.out_has) {
      for (std::size_t at; (at = expected.find("{root}")) != std::string::npos;) {
        expected.replace(at, 6, folder_.path());
      }
      // The map lines name the maps as given.
      for (std::size_t at = 0; (at = expected.find("maps/", at)) != std::string::npos;) {
        expected.insert(at, folder_.path());
        at += folder_.path().size() + 5;
      }
      EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin\n" << run.out;
    }
    for (const std::string& expected : c.err_has) {
      EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\nin\n" << run.err;
    }
    if (c.status == 0) {
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST_F(CliDepsTest, JsonOneObjectPerMap) {
  const CliRun run = Run({"deps", "--json", "--game", QString::fromStdString(At("game")),
                          QString::fromStdString(At("maps/DM-Lacking.ut2")),
                          QString::fromStdString(At("maps/DM-Whole.ut2"))});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string lacking_start =
      "{\"file\":\"" + At("maps/DM-Lacking.ut2") + "\",\"complete\":false,\"packages\":[";
  EXPECT_TRUE(run.out.starts_with(lacking_start)) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
  for (
      const std::string& expected : std::vector<std::string>{
          R"({"name":"Engine","status":"found","path":")" + At("game/System/Engine.u") +
              R"(","where":"game","usual_file":"System/Engine.u","objects":[)",
          R"({"name":"MyTex","status":"partial","path":")" + At("game/Textures/MyTex.utx") +
              R"(","where":"game","usual_file":"Textures/MyTex.utx","objects":[)"
              R"({"path":"MyTex.Walls.Glow","class":"Engine.Texture"}],"lacking":[)"
              R"({"path":"MyTex.Walls.Glow","class":"Engine.Texture"}],)"
              R"("guid":"7E7F808182838485868788898A8B8C8D","needed_by":["DM-Lacking"],"depth":0})",
          std::string(R"({"name":"Nowhere","status":"missing","usual_file":)"
                      R"("StaticMeshes/Nowhere.usx","objects":[)"),
          std::string(
              R"("music":{"song":"KR-Lost","status":"missing"},"depth_capped":false,"errors":[]})"),
          R"("music":{"song":"KR-Song","status":"found","path":")" + At("game/Music/KR-Song.ogg") +
              "\"}"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin\n" << run.out;
  }
}

TEST_F(CliDepsTest, JsonNamesAnArchivesMapByArchiveAndMember) {
  const CliRun run = Run({"deps", "--json", "--game", QString::fromStdString(At("game")),
                          QString::fromStdString(At("archives/Whole.zip"))});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("{\"archive\":\"" + At("archives/Whole.zip") +
                                  "\",\"member\":\"Maps/DM-Whole.ut2\",\"complete\":true,"))
      << run.out;
  const std::string provided = R"({"name":"tablechairs","status":"found","path":")" +
                               At("archives/Whole.zip") +
                               R"(//StaticMeshes/TableChairs.usx","where":"archive",)";
  EXPECT_NE(run.out.find(provided), std::string::npos) << run.out;
}

TEST_F(CliDepsTest, JsonNamesWhatNeedsAPackageAndEveryCopy) {
  const CliRun run =
      Run({"deps", "--json", "--game", QString::fromStdString(At("game")), "--with",
           QString::fromStdString(At("deep")), "--with", QString::fromStdString(At("other")),
           QString::fromStdString(At("maps/DM-Deep.ut2")),
           QString::fromStdString(At("maps/DM-Whole.ut2"))});
  EXPECT_EQ(run.status, 1) << run.err;
  for (const std::string& expected : std::vector<std::string>{
           R"({"name":"Skins","status":"missing","usual_file":"Textures/Skins.utx","objects":[)"
           R"({"path":"Skins.Wood.Plank","class":"Engine.Texture"}],"needed_by":["Meshes"],)"
           R"("depth":1})",
           R"("needed_by":["DM-Whole"],"depth":0,"copies":[{"path":")" +
               At("game/Textures/MyTex.utx") +
               R"(","where":"game","guid":"7E7F808182838485868788898A8B8C8D","loaded":true},)"
               R"({"path":")" +
               At("other/MyTex.utx") +
               R"(","where":"collection","guid":"25262728292A2B2C2D2E2F3031323334",)"
               R"("loaded":false}]})"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin\n" << run.out;
  }
}

// The songs a retail install ships count as stock where no install's music is at hand, as its
// packages do; a full install whose Music folder lacks one is still missing it.
TEST_F(CliDepsTest, StockSongsCountWhereNoInstallShipsThem) {
  folder_.WriteFile("maps/DM-Stock.ut2",
                    AsText(MapPackage({{"AW-Nature", "Rocks", "Moss", "Texture"}}, "KR-Convoy")));
  // A player's folder holds no install; a server install has the engine but no music.
  folder_.WriteFile("user/System/UT2004.ini", "[Core.System]\nPaths=../Maps/*.ut2\n");
  folder_.MakeFolder("user/Maps");
  folder_.WriteFile("server/System/Engine.u", CodePackage({"Texture", "LevelInfo"}));
  folder_.WriteFile("server/System/Core.u", CodePackage({"Package"}));
  folder_.WriteFile("server/Textures/AW-Nature.utx",
                    AsText(ProviderPackage({{"", "Rocks", "Moss", "Texture"}})));
  folder_.WriteFile("full/System/Engine.u", CodePackage({"Texture", "LevelInfo"}));
  folder_.WriteFile("full/System/Core.u", CodePackage({"Package"}));
  folder_.WriteFile("full/Textures/AW-Nature.utx",
                    AsText(ProviderPackage({{"", "Rocks", "Moss", "Texture"}})));
  folder_.WriteFile("full/Music/KR-Other.ogg", "music");
  const struct {
    const char* name;
    const char* game;
    int status;
    std::string out;
  } cases[] = {
      {"a player's folder without Music", "user", 0, "complete (2 packages, music stock)\n"},
      {"an install without its Music folder", "server", 0, "complete (2 packages, music stock)\n"},
      {"an install whose Music folder lacks the song", "full", 1,
       "incomplete (0 of 2 packages not met, music missing)\n"
       "  missing     music KR-Convoy (usually Music/KR-Convoy.ogg)\n"},
  };
  const std::string map = At("maps/DM-Stock.ut2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run =
        Run({"deps", "--game", QString::fromStdString(At(c.game)), QString::fromStdString(map)});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, map + ": " + c.out);
  }
}

// A folder under --with that cannot be read is named, as the catalogue names one; the rest of
// the collection still provides.
TEST_F(CliDepsTest, WithNamesTheFoldersItCannotRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string locked = folder_.MakeFolder("with/Locked");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const CliRun run =
      Run({"deps", "--game", QString::fromStdString(At("game")), "--with",
           QString::fromStdString(At("with")), QString::fromStdString(At("maps/DM-Whole.ut2"))});
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(At("with/Locked") + ": cannot read the folder: " + std::strerror(EACCES)),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find(": complete (4 packages, music found)"), std::string::npos) << run.out;
}

TEST_F(CliDepsTest, WithoutGameTheGamesOfThePlacesPanelAreSearched) {
  // An install in the Wine prefix and the user's own ~/.ut2004, which holds the mesh package.
  folder_.WriteFile("wine/system.reg",
                    "WINE REGISTRY Version 2\n"
                    "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1\n"
                    "\"Folder\"=\"C:\\\\Games\\\\UT2004\"\n");
  folder_.MakeFolder("wine/dosdevices");
  std::filesystem::create_symlink("../drive_c", At("wine/dosdevices/c:"));
  std::filesystem::create_directories(At("wine/drive_c/Games"));
  std::filesystem::rename(At("game"), At("wine/drive_c/Games/UT2004"));
  folder_.MakeFolder("home/.ut2004/Maps");
  folder_.WriteFile("home/.ut2004/StaticMeshes/TableChairs.usx",
                    AsText(ProviderPackage({{"", "", "Chair", "StaticMesh"}})));

  const CliRun run = Run({"deps", "--json", QString::fromStdString(At("maps/DM-Whole.ut2"))});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  const std::string drive_c = std::filesystem::canonical(At("wine/drive_c")).string();
  for (const std::string& expected : std::vector<std::string>{
           R"("complete":true)", R"("path":")" + drive_c + R"(/Games/UT2004/System/Engine.u")",
           R"("path":")" + At("home/.ut2004/StaticMeshes/TableChairs.usx") + R"(","where":"game")",
           R"("path":")" + drive_c + R"(/Games/UT2004/Music/KR-Song.ogg")"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin\n" << run.out;
  }
}

TEST(CliDeps, HelpShowsRepeatableOptions) {
  const CliRun run = RunCli({"deps", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: korvane-cli deps [--game DIR]... [--with DIR]... [--json] "
                         "PACKAGE...\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace korvane
