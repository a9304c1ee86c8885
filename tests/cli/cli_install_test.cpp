#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "catalog/content_hash.h"
#include "collection/map_fixtures.h"
#include "support/archive_builder.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using fixtures::ArchiveFormat;
using fixtures::ArchiveItem;
using fixtures::CliRun;
using testing::AsText;

using Listing = std::map<std::string, std::string>;  // relative path -> hash (or "link")

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A map that takes a texture and a mesh from packages of its own, and those packages.
const std::string kMap = AsText(testing::MapPackage(
    {{"KvTex", "Walls", "Brick", "Texture"}, {"KvMesh", "", "Chair", "StaticMesh"}}, ""));
const std::string kTextures = AsText(testing::ProviderPackage({{"", "Walls", "Brick", "Texture"}}));
const std::string kMeshes = AsText(testing::ProviderPackage({{"", "", "Chair", "StaticMesh"}}));

// A game folder (its Maps folder in lower case, as a hand-made one may be), a home and Wine
// prefix with no game in them, a data folder for the records, and the map's archive.
class CliInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    folder_.MakeFolder("game/System");
    folder_.MakeFolder("game/maps");
    folder_.MakeFolder("home");
    WriteZip("DM-Kv.zip", {{"DM-Kv/DM-Kv.ut2", Bytes(kMap)},
                           {"DM-Kv/KvTex.utx", Bytes(kTextures)},
                           {"DM-Kv/KvMesh.usx", Bytes(kMeshes)},
                           {"DM-Kv/Readme.txt", Bytes("read me")},
                           {"DM-Kv/shot.jpg", Bytes("a picture")}});
  }

  std::string At(const std::string& name) const { return folder_.path() + name; }

  void WriteZip(const std::string& name, const std::vector<ArchiveItem>& items) const {
    folder_.WriteFile(name, AsText(fixtures::WriteArchive(ArchiveFormat::kZip, items)));
  }

  CliRun Run(const QStringList& args) const {
    return fixtures::RunCli(args, {{"HOME", QString::fromStdString(At("home"))},
                                   {"WINEPREFIX", QString::fromStdString(At("wine"))},
                                   {"XDG_DATA_HOME", QString::fromStdString(At("data"))}});
  }

  // Installs into the game; the operands are files of the test's folder.
  CliRun Install(QStringList args) const {
    for (QString& arg : args) {
      if (!arg.startsWith("-")) arg = QString::fromStdString(At(arg.toStdString()));
    }
    return Run(QStringList{"install", "--game", QString::fromStdString(At("game"))} + args);
  }

  // Every file under `name` with the hash of its bytes; folders and links as such, temporaries
  // too.
  Listing List(const std::string& name = "game") const {
    Listing listing;
    std::error_code error;
    const std::string base = At(name + "/");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base, error)) {
      const std::string relative = entry.path().string().substr(base.size());
      if (entry.is_symlink()) {
        listing[relative] = "link";
      } else if (entry.is_directory()) {
        listing[relative] = "folder";
      } else if (entry.is_regular_file()) {
        listing[relative] = catalog::HashText(catalog::ContentHash(ReadText(entry.path())));
      }
    }
    return listing;
  }

  std::size_t Records() const {
    return std::ranges::count_if(List("data"), [](const auto& entry) {
      return entry.first.ends_with(".record") && entry.second != "folder";
    });
  }

  testing::TempFolder folder_;
};

TEST_F(CliInstallTest, InstallsWhereTheGameLooksAndUninstallLeavesTheGameAsItWas) {
  const Listing before = List();
  const CliRun install = Install({"DM-Kv.zip"});
  EXPECT_EQ(install.status, 0) << install.out << install.err;
  for (const char* line : {"  install   Maps/DM-Kv.ut2\n", "  install   Textures/KvTex.utx\n",
                           "  install   StaticMeshes/KvMesh.usx\n", "  install   Help/Readme.txt\n",
                           "  skip      DM-Kv/shot.jpg: not a file the game uses\n",
                           "undo with: korvane-cli uninstall DM-Kv-"}) {
    EXPECT_NE(install.out.find(line), std::string::npos) << line << "\nin\n" << install.out;
  }
  // The existing folder is taken whatever its letter case; missing ones get the usual name.
  EXPECT_EQ(ReadText(At("game/maps/DM-Kv.ut2")), kMap);
  EXPECT_EQ(ReadText(At("game/Textures/KvTex.utx")), kTextures);
  EXPECT_FALSE(std::filesystem::exists(At("game/Maps")));
  EXPECT_NE(install.out.find(At("game/maps/DM-Kv.ut2") + ": complete"), std::string::npos)
      << install.out;

  const CliRun deps = Run({"deps", "--game", QString::fromStdString(At("game")),
                           QString::fromStdString(At("game/maps/DM-Kv.ut2"))});
  EXPECT_EQ(deps.status, 0) << deps.out << deps.err;

  const CliRun uninstall = Run({"uninstall", "DM-Kv.zip"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  EXPECT_NE(uninstall.out.find("  removed   Maps/DM-Kv.ut2\n"), std::string::npos) << uninstall.out;
  EXPECT_EQ(List(), before);
  EXPECT_EQ(Records(), 0u);
}

TEST_F(CliInstallTest, ADifferentFileStaysUnlessForcedAndComesBackOnUninstall) {
  folder_.WriteFile("game/Textures/kvtex.utx", "the player's own");
  const Listing before = List();

  const CliRun refused = Install({"DM-Kv.zip"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("  conflict  Textures/kvtex.utx: a different file is there"),
            std::string::npos)
      << refused.out;
  EXPECT_EQ(ReadText(At("game/Textures/kvtex.utx")), "the player's own");
  EXPECT_EQ(Run({"uninstall", "DM-Kv"}).status, 0);
  EXPECT_EQ(List(), before);

  const CliRun forced = Install({"--force", "DM-Kv.zip"});
  EXPECT_EQ(forced.status, 0) << forced.out << forced.err;
  EXPECT_NE(forced.out.find("  replace   Textures/kvtex.utx (the old file is kept as "
                            "Textures/kvtex.utx.korvane-backup)"),
            std::string::npos)
      << forced.out;
  EXPECT_EQ(ReadText(At("game/Textures/kvtex.utx")), kTextures);
  EXPECT_EQ(ReadText(At("game/Textures/kvtex.utx.korvane-backup")), "the player's own");

  const CliRun uninstall = Run({"uninstall", "DM-Kv"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  EXPECT_NE(uninstall.out.find("  restored  Textures/kvtex.utx"), std::string::npos)
      << uninstall.out;
  EXPECT_EQ(List(), before);
}

TEST_F(CliInstallTest, AFileAlreadyThereIsNotTheInstallsToRemove) {
  folder_.WriteFile("game/StaticMeshes/KvMesh.usx", kMeshes);
  const CliRun install = Install({"DM-Kv.zip"});
  EXPECT_EQ(install.status, 0) << install.err;
  EXPECT_NE(install.out.find("  same      StaticMeshes/KvMesh.usx (already there)\n"),
            std::string::npos)
      << install.out;
  EXPECT_EQ(Run({"uninstall", "DM-Kv"}).status, 0);
  EXPECT_EQ(ReadText(At("game/StaticMeshes/KvMesh.usx")), kMeshes);
}

TEST_F(CliInstallTest, DryRunWritesNothing) {
  const Listing before = List();
  const CliRun run = Install({"--dry-run", "DM-Kv.zip"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  install   Maps/DM-Kv.ut2\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("complete"), std::string::npos) << run.out;
  EXPECT_EQ(List(), before);
  EXPECT_FALSE(std::filesystem::exists(At("data")));
}

TEST_F(CliInstallTest, FileChangedSinceInstallIsLeftAndNamed) {
  ASSERT_EQ(Install({"DM-Kv.zip"}).status, 0);
  folder_.WriteFile("game/maps/DM-Kv.ut2", "edited by hand");
  const CliRun uninstall = Run({"uninstall", "DM-Kv"});
  EXPECT_EQ(uninstall.status, 1);
  EXPECT_NE(uninstall.err.find(At("game/") + "Maps/DM-Kv.ut2: changed since it was installed"),
            std::string::npos)
      << uninstall.err;
  EXPECT_EQ(ReadText(At("game/maps/DM-Kv.ut2")), "edited by hand");
  EXPECT_FALSE(std::filesystem::exists(At("game/Textures/KvTex.utx")));
  EXPECT_EQ(Records(), 1u) << "the record is kept";
}

TEST_F(CliInstallTest, RefusedMembersAreNamedAndNothingLandsOutsideTheGameFolders) {
  WriteZip("Hostile.zip", {{"../../../Escape.utx", Bytes(kTextures)},
                           {"/tmp/Absolute.ut2", Bytes(kMap)},
                           {"C:\\Windows\\Drive.usx", Bytes(kMeshes)},
                           {"Maps/Link.ut2", {}, ArchiveItem::Kind::kSymlink, "/etc/passwd"},
                           {"System/Engine.u", Bytes("not the engine")},
                           {"CTF-Face3.ut2", Bytes(kMap)}});
  const CliRun run = Install({"Hostile.zip"});
  EXPECT_EQ(run.status, 1);
  for (const char* line :
       {"  install   Textures/Escape.utx\n", "  install   Maps/Absolute.ut2\n",
        "  install   StaticMeshes/Drive.usx\n", "  unread    Maps/Link.ut2: ",
        "  stock     System/Engine.u: a package the game ships; never replaced\n",
        "  stock     Maps/CTF-Face3.ut2: "}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
  }
  std::vector<std::string> files;
  for (const auto& [name, hash] : List()) {
    if (hash != "folder") files.push_back(name);
  }
  EXPECT_EQ(files, (std::vector<std::string>{"StaticMeshes/Drive.usx", "Textures/Escape.utx",
                                             "maps/Absolute.ut2"}));
  std::vector<std::string> top;
  for (const auto& entry : std::filesystem::directory_iterator(At(""))) {
    top.push_back(entry.path().filename().string());
  }
  std::ranges::sort(top);
  EXPECT_EQ(top, (std::vector<std::string>{"DM-Kv.zip", "Hostile.zip", "data", "game", "home"}));
}

TEST_F(CliInstallTest, LinksInTheWayAreNotWrittenThrough) {
  folder_.MakeFolder("outside");
  folder_.WriteFile("outside/DM-Kv.ut2", "someone else's");
  std::filesystem::create_directory_symlink(At("outside"), At("game/Textures"));
  std::filesystem::create_symlink(At("outside/DM-Kv.ut2"), At("game/maps/DM-Kv.ut2"));
  const CliRun run = Install({"DM-Kv.zip"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("  refused   Textures/KvTex.utx: Textures: a link leading out of the "
                         "game folder\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  refused   Maps/DM-Kv.ut2: a link is there\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(List("outside").size(), 1u);
  EXPECT_EQ(ReadText(At("outside/DM-Kv.ut2")), "someone else's");
}

TEST_F(CliInstallTest, HandEditedRecordsRemoveNothingTheyShouldNot) {
  const std::string victim_hash = catalog::HashText(catalog::ContentHash(std::string("keep")));
  folder_.WriteFile("game/Textures/Mine.utx", "keep");
  folder_.WriteFile("plain/Textures/Mine.utx", "keep");  // a folder that is no game
  const struct {
    const char* name;
    std::string game;
    std::string file_line;
    int status;
  } cases[] = {
      {"climbing out of a subfolder", At("game/"), "file\tTextures\t../../plain/x\t" + victim_hash,
       1},
      {"a folder that is not a game subfolder", At("game/"), "file\t..\tMine.utx\t" + victim_hash,
       1},
      {"a hash that differs", At("game/"), "file\tTextures\tMine.utx\t0123456789abcdef", 1},
      {"a folder that is no game", At("plain/"), "file\tTextures\tMine.utx\t" + victim_hash, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.WriteFile("data/korvane/installs/edited.record",
                      "korvane install record 1\nsource\t/x.zip\nhash\t0000000000000000\ngame\t" +
                          c.game + "\n" + c.file_line + "\n");
    const CliRun run = Run({"uninstall", "edited"});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(ReadText(At("game/Textures/Mine.utx")), "keep");
    EXPECT_EQ(ReadText(At("plain/Textures/Mine.utx")), "keep");
  }
}

TEST_F(CliInstallTest, TheTargetGameIsTheOnlyOneKnownOrMustBeNamed) {
  const QString archive = QString::fromStdString(At("DM-Kv.zip"));
  for (const QStringList& args :
       {QStringList{"install", archive}, QStringList{"install", "--game", "nowhere", archive}}) {
    const CliRun none = Run(args);
    EXPECT_EQ(none.status, 2) << none.err;
    EXPECT_NE(none.err.find("--help"), std::string::npos) << none.err;
  }

  folder_.MakeFolder("home/.ut2004/Maps");
  const CliRun own = Run({"install", archive});
  EXPECT_EQ(own.status, 0) << own.out << own.err;
  EXPECT_EQ(ReadText(At("home/.ut2004/Maps/DM-Kv.ut2")), kMap);

  // Installed into two games, the archive's name no longer says which install is meant.
  ASSERT_EQ(Install({"DM-Kv.zip"}).status, 0);
  const CliRun ambiguous = Run({"uninstall", "DM-Kv.zip"});
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_NE(ambiguous.err.find("several installs match DM-Kv.zip"), std::string::npos)
      << ambiguous.err;
  EXPECT_EQ(Run({"uninstall", "--game", QString::fromStdString(At("game")), "DM-Kv.zip"}).status,
            0);
  EXPECT_FALSE(std::filesystem::exists(At("game/maps/DM-Kv.ut2")));
  EXPECT_EQ(ReadText(At("home/.ut2004/Maps/DM-Kv.ut2")), kMap);

  const CliRun unknown = Run({"uninstall", "DM-Other"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("DM-Other: no install recorded under this name"), std::string::npos)
      << unknown.err;
}

TEST_F(CliInstallTest, ABarePackageIsInstalledItself) {
  folder_.WriteFile("KvTex.utx", kTextures);
  const CliRun run = Install({"KvTex.utx"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ReadText(At("game/Textures/KvTex.utx")), kTextures);
  EXPECT_EQ(Run({"uninstall", "KvTex.utx"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(At("game/Textures/KvTex.utx")));
}

}  // namespace
}  // namespace korvane
