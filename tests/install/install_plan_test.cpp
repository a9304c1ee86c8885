#include "install/install_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/content_hash.h"
#include "install/folder_files.h"
#include "install/game_target.h"
#include "install/install_run.h"
#include "support/archive_builder.h"
#include "support/folder_fixture.h"
#include "support/temp_folder.h"

namespace korvane::install {
namespace {

using fixtures::ArchiveFormat;
using testing::Bytes;

// Bytes that begin as an Unreal package does.
fixtures::Bytes Package(const std::string& text) { return Bytes("\xC1\x83\x2A\x9E" + text); }

// "install Maps/DM-A.ut2" for each item of each source, in order.
std::vector<std::string> Lines(const std::vector<SourcePlan>& plan) {
  std::vector<std::string> lines;
  for (const SourcePlan& source : plan) {
    for (const PlanItem& item : source.items) {
      lines.push_back(std::string(ActionWord(item.action)) + " " + item.place.folder + "/" +
                      item.place.name);
    }
  }
  return lines;
}

class InstallPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    folder_.MakeFolder("game/System");
    Result<GameTarget> game = GameTarget::Open(folder_.path() + "game");
    ASSERT_TRUE(game) << game.error().Text();
    game_ = std::move(*game);
  }

  std::string Put(const std::string& name, const fixtures::Bytes& bytes) const {
    return folder_.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  testing::TempFolder folder_;
  std::optional<GameTarget> game_;
};

TEST_F(InstallPlanTest, AUmodPlacesItsFilesByItsOwnFolders) {
  const std::string umod =
      Put("Pack.umod", fixtures::WriteUmod({{"Maps\\DM-U.ut2", Package("m")},
                                            {"system\\UPkg.u", Package("u")},
                                            {"System\\UPkg.ini", Bytes("i")},
                                            {"System\\Manifest.ini", Bytes("")},
                                            {"Help\\Notes.txt", Bytes("n")}}));
  const std::vector<SourcePlan> plan = PlanInstall(*game_, {umod}, false);
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{"install Maps/DM-U.ut2", "install System/UPkg.u",
                                                   "install System/UPkg.ini", "skip /Manifest.ini",
                                                   "install Help/Notes.txt"}));
}

TEST_F(InstallPlanTest, AMemberTheReaderPassedOverIsNamedAndNeverWritten) {
  const std::string zip = Put(
      "Big.zip",
      fixtures::WriteArchive(ArchiveFormat::kZipStored, {{"DM-Big.ut2", fixtures::Bytes(4096, 'x')},
                                                         {"readme.txt", Bytes("small")}}));
  archive::Limits limits;
  limits.member_bytes = 1024;
  std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false, limits);
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"install Help/readme.txt", "unread Maps/DM-Big.ut2"}));
  EXPECT_FALSE(PlanIsWhole(plan));
  EXPECT_EQ(CarryOut(*game_, plan.front()).written.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "game/Maps"));
}

TEST_F(InstallPlanTest, TwoFilesForOnePlaceDoNotBothLand) {
  const std::string first = Put("a/Tex.utx", Package("one"));
  const std::string same = Put("b/TEX.utx", Package("one"));
  const std::string other = Put("c/tex.utx", Package("two"));
  const std::vector<SourcePlan> plan = PlanInstall(*game_, {first, same, other}, true);
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"install Textures/Tex.utx", "same Textures/TEX.utx",
                                      "conflict Textures/tex.utx"}));
  EXPECT_EQ(plan[2].items.front().why, "another file of this name is in the input");
}

TEST_F(InstallPlanTest, AFileThatAppearsAfterThePlanIsNotOverwritten) {
  const std::string zip =
      Put("Pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"DM-Race.ut2", Package("map")},
                                                                   {"Race.utx", Package("tex")}}));
  std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false);
  ASSERT_EQ(Lines(plan),
            (std::vector<std::string>{"install Maps/DM-Race.ut2", "install Textures/Race.utx"}));
  Put("game/Maps/DM-Race.ut2", Bytes("someone else's"));
  const CarriedOut carried = CarryOut(*game_, plan.front());
  ASSERT_EQ(carried.failed.size(), 1u);
  EXPECT_EQ(carried.failed.front()->place.name, "DM-Race.ut2");
  EXPECT_EQ(carried.failed.front()->action, Action::kRefused);
  ASSERT_EQ(carried.written.size(), 1u);
  EXPECT_EQ(carried.written.front().name, "Race.utx");
  std::ifstream in(folder_.path() + "game/Maps/DM-Race.ut2");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
}

TEST_F(InstallPlanTest, WritingNeverTakesAnotherFilesPlaceNorLeavesATemporary) {
  const std::string folder = folder_.MakeFolder("files");
  Put("files/Taken.utx", Bytes("theirs"));
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const Status taken = WriteNewFile(fd.get(), "Taken.utx", Bytes("mine"));
  ASSERT_FALSE(taken);
  EXPECT_FALSE(taken.error().Text().empty());
  EXPECT_EQ(taken.error().cause, EEXIST);
  const Status free = WriteNewFile(fd.get(), "Free.utx", Bytes("mine"));
  EXPECT_TRUE(free) << free.error().Text();
  const Status replaced =
      ReplaceKeepingOld(fd.get(), "Taken.utx", "Taken.utx.korvane-backup", Bytes("new"));
  EXPECT_TRUE(replaced) << replaced.error().Text();
  EXPECT_FALSE(ReplaceKeepingOld(fd.get(), "Free.utx", "Taken.utx.korvane-backup", Bytes("x")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Free.utx", "Taken.utx", "Taken.utx.korvane-backup"}));
  const FolderNames index = FolderNames::Read(fd.get());
  EXPECT_EQ(LookAt(fd.get(), "free.UTX", index).name, "Free.utx");
  EXPECT_EQ(LookAt(fd.get(), "Free.utx", index).hash,
            catalog::ContentHash(std::string_view("mine")));
  EXPECT_EQ(FreeBackupName(fd.get(), "Taken.utx", index), "Taken.utx.korvane-backup-2");
}

TEST_F(InstallPlanTest, StockPackagesArePassedOverAndAnythingNamedAPackageMustBeOne) {
  const std::string zip = Put(
      "Pack.zip",
      fixtures::WriteArchive(ArchiveFormat::kZip, {{"System/Engine.u", Bytes("not the engine")},
                                                   {"DM-Real.ut2", Package("map")},
                                                   {"Fake.utx", Bytes("a picture, renamed")},
                                                   {"Empty.usx", {}},
                                                   {"Empty.txt", {}}}));
  const std::vector<SourcePlan> stock_only = PlanInstall(*game_, {Put("Core.u", Bytes("x"))}, false);
  EXPECT_EQ(Lines(stock_only), (std::vector<std::string>{"stock System/Core.u"}));
  EXPECT_TRUE(PlanIsWhole(stock_only));

  const std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false);
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{"stock System/Engine.u", "install Maps/DM-Real.ut2",
                                                   "refused Textures/Fake.utx",
                                                   "refused StaticMeshes/Empty.usx",
                                                   "install Help/Empty.txt"}));
  EXPECT_EQ(plan.front().items[2].why, "not an Unreal package");
}

TEST_F(InstallPlanTest, OnlyRegularFilesAreReadAsSources) {
  const std::string package = Put("Real.utx", Package("tex"));
  folder_.MakeFolder("Folder.zip");
  ASSERT_EQ(::mkfifo((folder_.path() + "Pipe.zip").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder_.path() + "Zero.zip");
  std::filesystem::create_symlink(package, folder_.path() + "Link.utx");
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"/dev/zero", "not a regular file (a device or a pipe); never read"},
      {"/dev/urandom", "not a regular file (a device or a pipe); never read"},
      {folder_.path() + "Pipe.zip", "not a regular file (a device or a pipe); never read"},
      {folder_.path() + "Zero.zip", "a link; name the file it leads to"},
      {folder_.path() + "Link.utx", "a link; name the file it leads to"},
      {folder_.path() + "Folder.zip", "a folder; name the archives or packages in it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<SourcePlan> plan = PlanInstall(*game_, {c.path}, false);
    EXPECT_EQ(plan.front().error, c.error);
    EXPECT_TRUE(plan.front().items.empty());
  }
}

}  // namespace
}  // namespace korvane::install
