#include "platform/folder_name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/case_insensitive_files.h"
#include "support/folder_fixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

enum class Policy { kWatchedAtOnce, kReadAfreshAtFirst };

// The names kept in memory must follow changes made by other hands: here through a second
// path to the same folder, so that only the kernel's reports can tell the index. A folder read
// afresh must give the same answers.
class FolderNameIndexTest : public testing::FolderTest,
                            public ::testing::WithParamInterface<Policy> {
 protected:
  void SetUp() override {
    if (GetParam() == Policy::kWatchedAtOnce) default_ = SetNamesReadBeforeWatching(0);
    FolderTest::SetUp();
    fs::create_directory(folder_ + "a");
    fs::create_directory(folder_ + "b");
    fs::create_directory_symlink(folder_ + "a", folder_ + "link");
    cache_ = folder_ + "a/";
    other_hand_ = folder_ + "link/";
  }

  void TearDown() override {
    if (default_) SetNamesReadBeforeWatching(*default_);
  }

  std::string cache_;
  std::string other_hand_;
  std::optional<std::size_t> default_;
};

INSTANTIATE_TEST_SUITE_P(Policies, FolderNameIndexTest,
                         ::testing::Values(Policy::kWatchedAtOnce, Policy::kReadAfreshAtFirst),
                         [](const auto& info) {
                           return info.param == Policy::kWatchedAtOnce ? "WatchedAtOnce"
                                                                       : "ReadAfreshAtFirst";
                         });

TEST_P(FolderNameIndexTest, SeesFilesAddedAndRemovedBehindItsBack) {
  ASSERT_TRUE(ReplaceFileIgnoringCase(cache_ + "X.dds", std::vector<std::uint8_t>{1}));
  EXPECT_EQ(ResolveIgnoringCase(cache_ + "y.dds"), cache_ + "y.dds");  // kept now, if watched

  testing::WriteBytes(other_hand_ + "Y.DDS", {2});
  EXPECT_EQ(ResolveIgnoringCase(cache_ + "y.dds"), cache_ + "Y.DDS");
  fs::rename(other_hand_ + "Y.DDS", other_hand_ + "y.Dds");
  EXPECT_EQ(ResolveIgnoringCase(cache_ + "y.dds"), cache_ + "y.Dds");

  // A write removes the other-case copy it did not make itself.
  ASSERT_TRUE(ReplaceFileIgnoringCase(cache_ + "Y.dds", std::vector<std::uint8_t>{3}));
  EXPECT_FALSE(fs::exists(cache_ + "y.Dds"));
  EXPECT_EQ(ReadFileIgnoringCase(cache_ + "y.DDS"), std::vector<std::uint8_t>{3});

  fs::remove(other_hand_ + "Y.dds");
  EXPECT_FALSE(FileExistsIgnoringCase(cache_ + "y.dds"));
  EXPECT_EQ(FolderNamesMatching(cache_, "x.DDS"), std::vector<std::string>{"X.dds"});

  // Listing by a beginning and a condition answers from the same names.
  testing::WriteBytes(other_hand_ + "X_1.dds", {4});
  testing::WriteBytes(other_hand_ + "x_2.inf", {5});
  testing::WriteBytes(other_hand_ + "W_1.dds", {6});
  const auto dds = [](const std::string& name) { return name.ends_with(".dds"); };
  std::vector<std::string> listed = FolderNamesStartingWith(cache_, "x", dds);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"X.dds", "X_1.dds"}));
  EXPECT_EQ(FolderNamesStartingWith(cache_, "X_", [](const std::string&) { return true; }).size(),
            2u);
}

TEST_P(FolderNameIndexTest, FollowsTheFolderWhenItsPathLeadsElsewhere) {
  ASSERT_TRUE(ReplaceFileIgnoringCase(other_hand_ + "B_0.dds", std::vector<std::uint8_t>{1}));
  EXPECT_TRUE(FileExistsIgnoringCase(other_hand_ + "b_0.DDS"));

  testing::WriteBytes(folder_ + "b/b_0.DDS", {2});
  fs::remove(folder_ + "link");
  fs::create_directory_symlink(folder_ + "b", folder_ + "link");
  EXPECT_EQ(ReadFileIgnoringCase(other_hand_ + "B_0.dds"), std::vector<std::uint8_t>{2});

  // The same path, a new folder: removed and made again with other files.
  fs::remove_all(folder_ + "b");
  fs::create_directory(folder_ + "b");
  EXPECT_FALSE(FileExistsIgnoringCase(other_hand_ + "B_0.dds"));
  testing::WriteBytes(folder_ + "b/B_0.Dds", {3});
  EXPECT_EQ(ResolveIgnoringCase(other_hand_ + "b_0.dds"), other_hand_ + "B_0.Dds");
}

TEST_P(FolderNameIndexTest, AnswersForSeveralFoldersInTurn) {
  testing::WriteBytes(folder_ + "a/M.inf", {1});
  testing::WriteBytes(folder_ + "b/m.INF", {2});
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(FolderNamesMatching(folder_ + "a/", "m.inf"), std::vector<std::string>{"M.inf"});
    EXPECT_EQ(FolderNamesMatching(folder_ + "b/", "m.inf"), std::vector<std::string>{"m.INF"});
  }
  EXPECT_TRUE(FolderNamesMatching(folder_ + "none/", "m.inf").empty());
}

// A watch makes the process's end wait about 10 ms for the kernel, so a short run over a small
// folder must not make one.
TEST(FolderNameIndex, AShortRunOverASmallFolderWatchesNothing) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  for (int write = 0; write < 20; ++write) {
    ASSERT_TRUE(ReplaceFileIgnoringCase(folder + "M_" + std::to_string(write) + ".dds",
                                        std::vector<std::uint8_t>{1}));
    EXPECT_TRUE(FileExistsIgnoringCase(folder + "m_" + std::to_string(write) + ".DDS"));
  }
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    EXPECT_NE(fs::read_symlink(fd.path(), error).string(), "anon_inode:inotify");
  }
}

}  // namespace
}  // namespace korvane
