#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "collection/map_fixtures.h"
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
    folder_.WriteFile("game/Textures/MyTex.utx",
                      AsText(ProviderPackage({{"", "Walls", "Brick", "Texture"}})));
    folder_.WriteFile("game/Music/KR-Song.ogg", "music");
    folder_.WriteFile("with/StaticMeshes/tablechairs.usx",
                      AsText(ProviderPackage({{"", "", "Chair", "StaticMesh"}})));
    folder_.WriteFile("maps/DM-Whole.ut2",
                      AsText(MapPackage({{"mytex", "walls", "brick", "Texture"},
                                         {"tablechairs", "", "Chair", "StaticMesh"}},
                                        "KR-Song")));
    folder_.WriteFile("maps/DM-Lacking.ut2",
                      AsText(MapPackage({{"MyTex", "Walls", "Glow", "Texture"},
                                         {"Nowhere", "", "Crate", "StaticMesh"}},
                                        "KR-Lost")));
    folder_.WriteFile("maps/notes.txt", "not a map");
  }

  std::string At(const std::string& name) const { return folder_.path() + name; }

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
       {"maps/DM-Whole.ut2: complete (3 packages, music found)\n"},
       {}},
      {"stock without a game; music unknown",
       {"--with", "with", "maps/DM-Whole.ut2"},
       1,
       {"maps/DM-Whole.ut2: incomplete (1 of 3 packages not met, music unknown)\n",
        "  missing     mytex (usually Textures/mytex.utx)\n"},
       {}},
      {"complete with two collections and the stock list",
       {"--with", "with", "--with", "game/Textures", "maps/DM-Whole.ut2"},
       0,
       {"maps/DM-Whole.ut2: complete (3 packages, music unknown)\n"},
       {}},
      {"partial, missing and missing music",
       {"--game", "game", "maps/DM-Whole.ut2", "maps/DM-Lacking.ut2"},
       1,
       {"maps/DM-Whole.ut2: incomplete (1 of 3 packages not met, music found)\n"
        "  missing     tablechairs (usually StaticMeshes/tablechairs.usx)\n",
        "maps/DM-Lacking.ut2: incomplete (2 of 3 packages not met, music missing)\n"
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
    const CliRun run = RunCli(args);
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
  const CliRun run = RunCli({"deps", "--json", "--game", QString::fromStdString(At("game")),
                             QString::fromStdString(At("maps/DM-Lacking.ut2")),
                             QString::fromStdString(At("maps/DM-Whole.ut2"))});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string lacking_start =
      "{\"file\":\"" + At("maps/DM-Lacking.ut2") + "\",\"complete\":false,\"packages\":[";
  EXPECT_TRUE(run.out.starts_with(lacking_start)) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
  for (const std::string& expected : std::vector<std::string>{
           R"({"name":"Engine","status":"found","path":")" + At("game/System/Engine.u") +
               R"(","where":"game","usual_file":"System/Engine.u","objects":[)",
           R"({"name":"MyTex","status":"partial","path":")" + At("game/Textures/MyTex.utx") +
               R"(","where":"game","usual_file":"Textures/MyTex.utx","objects":[)"
               R"({"path":"MyTex.Walls.Glow","class":"Engine.Texture"}],"lacking":[)"
               R"({"path":"MyTex.Walls.Glow","class":"Engine.Texture"}]})",
           std::string(R"({"name":"Nowhere","status":"missing","usual_file":)"
                       R"("StaticMeshes/Nowhere.usx","objects":[)"),
           std::string(R"("music":{"song":"KR-Lost","status":"missing"},"errors":[]})"),
           R"("music":{"song":"KR-Song","status":"found","path":")" + At("game/Music/KR-Song.ogg") +
               "\"}"}) {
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
