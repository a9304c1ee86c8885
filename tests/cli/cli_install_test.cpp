#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalog/content_hash.h"
#include "collection/map_fixtures.h"
#include "platform/folder_lock.h"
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

// What makes a folder a game: its settings in System.
const std::string kGameIni =
    "[Core.System]\nPaths=../System/*.u\nPaths=../Maps/*.ut2\nPaths=../Textures/*.utx\n"
    "Paths=../Sounds/*.uax\nPaths=../Music/*.umx\nPaths=../StaticMeshes/*.usx\n"
    "Paths=../Animations/*.ukx\n";

// A game folder (its Maps folder in lower case, as a hand-made one may be), a home and Wine
// prefix with no game in them, a data folder for the records, and the map's archive.
class CliInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    folder_.WriteFile("game/System/UT2004.ini", kGameIni);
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

  std::vector<std::pair<QString, QString>> Environment() const {
    return {{"HOME", QString::fromStdString(At("home"))},
            {"WINEPREFIX", QString::fromStdString(At("wine"))},
            {"XDG_DATA_HOME", QString::fromStdString(At("data"))}};
  }

  CliRun Run(const QStringList& args) const { return fixtures::RunCli(args, Environment()); }

  // Starts korvane-cli without waiting for it.
  void Start(QProcess& process, const QStringList& args) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : Environment()) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(fixtures::CliPath(), args);
    ASSERT_TRUE(process.waitForStarted());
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

  // A conflict stops the whole install: not one file, no record.
  const CliRun refused = Install({"DM-Kv.zip"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("  conflict  Textures/kvtex.utx: a different file is there"),
            std::string::npos)
      << refused.out;
  EXPECT_NE(refused.err.find("nothing installed"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("use --force"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadText(At("game/Textures/kvtex.utx")), "the player's own");
  EXPECT_EQ(List(), before);
  EXPECT_EQ(Records(), 0u);
  EXPECT_EQ(Run({"uninstall", "DM-Kv"}).status, 1) << "nothing to take back";

  const CliRun forced = Install({"--force", "DM-Kv.zip"});
  EXPECT_EQ(forced.status, 0) << forced.out << forced.err;
  EXPECT_NE(forced.out.find("  replace   Textures/kvtex.utx (the old file is kept as "
                            "Textures/kvtex.utx.korvane-backup)"),
            std::string::npos)
      << forced.out;
  EXPECT_EQ(ReadText(At("game/Textures/kvtex.utx")), kTextures);
  EXPECT_EQ(ReadText(At("game/Textures/kvtex.utx.korvane-backup")), "the player's own");

  // Run again, the install finds its files there and keeps its one record.
  const CliRun again = Install({"--force", "DM-Kv.zip"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("nothing new to install"), std::string::npos) << again.out;
  EXPECT_EQ(Records(), 1u);

  const CliRun uninstall = Run({"uninstall", "DM-Kv"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  EXPECT_NE(uninstall.out.find("  restored  Textures/kvtex.utx"), std::string::npos)
      << uninstall.out;
  EXPECT_EQ(List(), before);
}

TEST_F(CliInstallTest, ASourceInstalledAgainKeepsItsOneRecord) {
  const Listing before = List();
  ASSERT_EQ(Install({"DM-Kv.zip"}).status, 0);
  std::filesystem::remove(At("game/Help/Readme.txt"));
  const CliRun refill = Install({"DM-Kv.zip"});
  EXPECT_EQ(refill.status, 0) << refill.out << refill.err;
  EXPECT_NE(refill.out.find(": 1 file(s) installed"), std::string::npos) << refill.out;
  // A newer archive under the same name replaces the install's own file, keeping it aside.
  WriteZip("DM-Kv.zip", {{"DM-Kv/DM-Kv.ut2", Bytes(kMap)},
                         {"DM-Kv/KvTex.utx", Bytes(kTextures)},
                         {"DM-Kv/KvMesh.usx", Bytes(kMeshes)},
                         {"DM-Kv/Readme.txt", Bytes("read me, version 2")}});
  const CliRun update = Install({"--force", "DM-Kv.zip"});
  EXPECT_EQ(update.status, 0) << update.out << update.err;
  EXPECT_EQ(ReadText(At("game/Help/Readme.txt")), "read me, version 2");
  EXPECT_EQ(Records(), 1u);

  const CliRun uninstall = Run({"uninstall", "DM-Kv.zip"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  EXPECT_EQ(List(), before);
  EXPECT_EQ(Records(), 0u);
}

TEST_F(CliInstallTest, OnlyAGameFolderIsTakenForOne) {
  folder_.MakeFolder("plain");
  folder_.WriteFile("bare/SYSTEM/ut2004-bin", "a program");
  const QString map = QString::fromStdString(At("game/maps/DM-Kv.ut2"));
  const struct {
    const char* name;
    QStringList args;
    int status;
    std::string inside;  // the game named as the one the folder is in
  } cases[] = {
      {"a game's own Maps", {"install", "--game", "game/maps", "DM-Kv.zip"}, 2, At("game/")},
      {"a plain folder", {"install", "--game", "plain", "DM-Kv.zip"}, 2, ""},
      {"deps in a game's Maps", {"deps", "--game", "game/maps", map}, 2, At("game/")},
      {"uninstall in a plain folder", {"uninstall", "--game", "plain", "DM-Kv"}, 2, ""},
      {"a game known by its program",
       {"install", "--dry-run", "--game", "bare", "DM-Kv.zip"},
       0,
       ""},
  };
  const Listing before = List("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args = c.args;
    for (QString& arg : args) {
      if (arg == "game/maps" || arg == "plain" || arg == "bare" || arg == "DM-Kv.zip") {
        arg = QString::fromStdString(At(arg.toStdString()));
      }
    }
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.status == 0) continue;
    EXPECT_NE(run.err.find("not a game folder (one whose System folder holds UT2004.ini"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("it is inside the game folder ") != std::string::npos, !c.inside.empty())
        << run.err;
    if (!c.inside.empty()) {
      EXPECT_NE(run.err.find(c.inside), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(List(""), before) << "nothing was written anywhere";
}

TEST_F(CliInstallTest, StockPackagesNeitherInstallNorFail) {
  WriteZip("Pack.zip", {{"DM-Kv.ut2", Bytes(kMap)},
                        {"KvTex.utx", Bytes(kTextures)},
                        {"KvMesh.usx", Bytes(kMeshes)},
                        {"System/Engine.u", Bytes("not the engine")},
                        {"Textures/Engine.utx", Bytes("nor its textures")}});
  for (const char* mode : {"--dry-run", "--force"}) {
    SCOPED_TRACE(mode);
    const CliRun run = Install({mode, "Pack.zip"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("  stock     System/Engine.u: a package the game ships; never "
                           "replaced\n"),
              std::string::npos)
        << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(At("game/System/Engine.u")));
  EXPECT_FALSE(std::filesystem::exists(At("game/Textures/Engine.utx")));
}

TEST_F(CliInstallTest, WithoutARecordNothingIsInstalled) {
  const Listing before = List();
  const struct {
    QString home;
    QString data;
    const char* problem;
  } cases[] = {
      {"", "relative/data", "no folder to keep the install records in"},
      {"relative/home", "", "no folder to keep the install records in"},
      {QString::fromStdString(At("home")), QString::fromStdString(At("DM-Kv.zip") + "/data"),
       "the install could not be recorded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const CliRun run = fixtures::RunCli({"install", "--game", QString::fromStdString(At("game")),
                                         QString::fromStdString(At("DM-Kv.zip"))},
                                        {{"HOME", c.home}, {"XDG_DATA_HOME", c.data}});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    EXPECT_EQ(List(), before);
  }
}

TEST_F(CliInstallTest, AGamePathWithATabOrLineBreakIsRecordedAsItIs) {
  folder_.WriteFile("odd\tga\nme/System/UT2004.ini", kGameIni);
  const Listing before = List("odd\tga\nme");
  const CliRun install = Run({"install", "--game", QString::fromStdString(At("odd\tga\nme")),
                              QString::fromStdString(At("DM-Kv.zip"))});
  EXPECT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_TRUE(std::filesystem::exists(At("odd\tga\nme/Maps/DM-Kv.ut2")));
  const CliRun uninstall = Run({"uninstall", "DM-Kv.zip"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  EXPECT_EQ(List("odd\tga\nme"), before);
}

TEST_F(CliInstallTest, OnlyRegularFilesAreSources) {
  std::filesystem::create_symlink("/dev/zero", At("Zero.zip"));
  std::filesystem::create_symlink(At("DM-Kv.zip"), At("Link.zip"));
  folder_.WriteFile("Fake.utx", "a picture, renamed");
  const Listing before = List();
  for (const char* source : {"/dev/zero", "/dev/urandom", "Zero.zip", "Link.zip", "Fake.utx"}) {
    SCOPED_TRACE(source);
    const QString path = source[0] == '/' ? QString(source) : QString::fromStdString(At(source));
    const CliRun run = Run({"install", "--game", QString::fromStdString(At("game")), path});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(List(), before);
  }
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
  EXPECT_EQ(files, (std::vector<std::string>{"StaticMeshes/Drive.usx", "System/UT2004.ini",
                                             "Textures/Escape.utx", "maps/Absolute.ut2"}));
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

// An archive holding one map twice, the copies' names differing in letter case only: one file
// lands, and the check afterwards reads that file, whatever name the other copy had.
TEST_F(CliInstallTest, AMapTwiceInOtherLetterCaseIsCheckedOnce) {
  WriteZip("Twins.zip", {{"Maps/DM-Kv.ut2", Bytes(kMap)},
                         {"maps/dm-kv.ut2", Bytes(kMap)},
                         {"Textures/KvTex.utx", Bytes(kTextures)},
                         {"StaticMeshes/KvMesh.usx", Bytes(kMeshes)}});
  const CliRun install = Install({"Twins.zip"});
  EXPECT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_EQ(install.err, "");
  EXPECT_NE(install.out.find("  same      Maps/dm-kv.ut2 (twice in the input)\n"),
            std::string::npos)
      << install.out;
  EXPECT_NE(install.out.find(At("game/maps/DM-Kv.ut2") + ": complete"), std::string::npos)
      << install.out;
  EXPECT_EQ(install.out.find("dm-kv.ut2: "), std::string::npos) << install.out;
}

TEST_F(CliInstallTest, ABarePackageIsInstalledItself) {
  folder_.WriteFile("KvTex.utx", kTextures);
  const CliRun run = Install({"KvTex.utx"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ReadText(At("game/Textures/KvTex.utx")), kTextures);
  EXPECT_EQ(Run({"uninstall", "KvTex.utx"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(At("game/Textures/KvTex.utx")));
}

TEST_F(CliInstallTest, AnInstallWaitsWhileAnotherWritesIntoTheGame) {
  std::optional<FolderLock> other(FolderLock::Acquire(At("game")));
  ASSERT_TRUE(other->locked());
  QProcess process;
  ASSERT_NO_FATAL_FAILURE(Start(process, {"install", "--game", QString::fromStdString(At("game")),
                                          QString::fromStdString(At("DM-Kv.zip"))}));
  EXPECT_FALSE(process.waitForFinished(300));
  EXPECT_FALSE(std::filesystem::exists(At("game/maps/DM-Kv.ut2")));
  other.reset();
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(ReadText(At("game/maps/DM-Kv.ut2")), kMap);
}

// Killed with SIGKILL at 50 random points of an install, with and without --force, a later
// uninstall (or an install run again, then uninstalled) leaves the game's files as they were,
// byte for byte.
TEST_F(CliInstallTest, AnInstallKilledAnywhereIsTakenBackWhole) {
  // Files large enough that kills land while they are being written.
  std::vector<ArchiveItem> items = {{"Kill.txt", Bytes("notes")}};
  for (const char* name : {"KillA.utx", "KillB.utx", "KillC.usx", "KillD.uax", "KillE.ukx"}) {
    items.push_back({name, Bytes("\xC1\x83\x2A\x9E" + std::string(name) +
                                 std::string(std::size_t{1} << 18, 'k'))});
  }
  WriteZip("Kill.zip", items);
  std::mt19937 random(20261214);
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "--force" : "without --force");
    // The file an install with --force replaces; without, it would stop the install.
    if (force) folder_.WriteFile("game/Textures/killb.utx", "the player's own");
    const QStringList install = {"install", force ? "--force" : "--dry-run", "--game",
                                 QString::fromStdString(At("game")),
                                 QString::fromStdString(At("Kill.zip"))};
    QStringList real = install;
    if (!force) real.removeAt(1);
    const Listing before = List();
    // Kills spread from the program's start-up (a dry run) to past a whole install.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Run(install).status, 0);
    const qint64 started = timer.nsecsElapsed() / 1000;
    timer.restart();
    ASSERT_EQ(Run(real).status, 0);
    const qint64 whole = timer.nsecsElapsed() / 1000;
    ASSERT_EQ(Run({"uninstall", "Kill.zip"}).status, 0);
    // Under load the dry run may take longer than the install did.
    const qint64 earliest = std::min(started * 4 / 5, whole);
    std::uniform_int_distribution<qint64> delay(earliest, std::max(whole, earliest + 1000));
    std::uniform_int_distribution<qint64> writing(0, std::max<qint64>(whole - started, 1000));
    int unfinished = 0;  // kills that landed while the install was writing
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(round);
      QProcess process;
      ASSERT_NO_FATAL_FAILURE(Start(process, real));
      if (round % 2 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      } else {
        // Once the record is there the files are being written: kill among them.
        while (Records() == 0 && process.state() == QProcess::Running) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(writing(random)));
      }
      process.kill();
      process.waitForFinished();
      for (const auto& [name, kind] : List("data")) {
        if (name.ends_with(".record") &&
            ReadText(At("data/" + name)).find("state\tintent") != std::string::npos) {
          ++unfinished;
        }
      }
      if (round % 3 == 1) {
        const CliRun rerun = Run(real);
        ASSERT_EQ(rerun.status, 0) << rerun.out << rerun.err;
      }
      const CliRun uninstall = Run({"uninstall", "Kill.zip"});
      ASSERT_TRUE(uninstall.status == 0 ||
                  uninstall.err.find("no install recorded") != std::string::npos)
          << uninstall.out << uninstall.err;
      ASSERT_EQ(List(), before);
      ASSERT_EQ(Records(), 0u);
    }
    RecordProperty(force ? "unfinished_forced" : "unfinished", unfinished);
  }
}

}  // namespace
}  // namespace korvane
