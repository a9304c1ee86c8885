#include "platform/folder_name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/case_insensitive_files.h"
#include "support/folder_fixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The names kept in memory must follow changes made by other hands: here through a second
// path to the same folder, so that only the kernel's reports can tell the index.
class FolderNameIndexTest : public testing::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directory(folder_ + "a");
    fs::create_directory(folder_ + "b");
    fs::create_directory_symlink(folder_ + "a", folder_ + "link");
    cache_ = folder_ + "a/";
    other_hand_ = folder_ + "link/";
  }

  std::string cache_;
  std::string other_hand_;
};

TEST_F(FolderNameIndexTest, SeesFilesAddedAndRemovedBehindItsBack) {
  ASSERT_TRUE(ReplaceFileIgnoringCase(cache_ + "X.dds", std::vector<std::uint8_t>{1}));
  EXPECT_EQ(ResolveIgnoringCase(cache_ + "y.dds"), cache_ + "y.dds");  // the names are kept now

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

TEST_F(FolderNameIndexTest, FollowsTheFolderWhenItsPathLeadsElsewhere) {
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

TEST_F(FolderNameIndexTest, AnswersForSeveralFoldersInTurn) {
  testing::WriteBytes(folder_ + "a/M.inf", {1});
  testing::WriteBytes(folder_ + "b/m.INF", {2});
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(FolderNamesMatching(folder_ + "a/", "m.inf"), std::vector<std::string>{"M.inf"});
    EXPECT_EQ(FolderNamesMatching(folder_ + "b/", "m.inf"), std::vector<std::string>{"m.INF"});
  }
  EXPECT_TRUE(FolderNamesMatching(folder_ + "none/", "m.inf").empty());
}

}  // namespace
}  // namespace korvane
