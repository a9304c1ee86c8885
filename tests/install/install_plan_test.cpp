#include "install/install_plan.h"

#include <fcntl.h>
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
      Put("Pack.umod", fixtures::WriteUmod({{"Maps\\DM-U.ut2", Bytes("m")},
                                            {"system\\UPkg.u", Bytes("u")},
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
  const std::string first = Put("a/Tex.utx", Bytes("one"));
  const std::string same = Put("b/TEX.utx", Bytes("one"));
  const std::string other = Put("c/tex.utx", Bytes("two"));
  const std::vector<SourcePlan> plan = PlanInstall(*game_, {first, same, other}, true);
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"install Textures/Tex.utx", "same Textures/TEX.utx",
                                      "conflict Textures/tex.utx"}));
  EXPECT_EQ(plan[2].items.front().why, "another file of this name is in the input");
}

TEST_F(InstallPlanTest, AFileThatAppearsAfterThePlanIsNotOverwritten) {
  const std::string zip =
      Put("Pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"DM-Race.ut2", Bytes("map")},
                                                                   {"Race.utx", Bytes("tex")}}));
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
  EXPECT_EQ(LookAt(fd.get(), "free.UTX").name, "Free.utx");
  EXPECT_EQ(LookAt(fd.get(), "Free.utx").hash, catalog::ContentHash(std::string_view("mine")));
  EXPECT_EQ(FreeBackupName(fd.get(), "Taken.utx"), "Taken.utx.korvane-backup-2");
}

}  // namespace
}  // namespace korvane::install
