/*
 * Checks the letter-case-blind helpers for cache files. They resolve a name to an existing file in
 * any case, write so that only one case variant remains, and remove every variant. Reads return
 * nothing for a folder or a pipe, and ReplaceLastThree swaps a name's last three letters.
 */
#include "convert/cache_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "convert/cache_fixture.h"

namespace korvane {
namespace {

class CacheFilesTest : public testing::CacheFolderTest {};

// An exact-case match wins when it exists, otherwise any case variant is used. With neither, the
// name comes back unchanged.
TEST_F(CacheFilesTest, ResolvesTheExactNameFirstThenAnyOtherCase) {
  Write("B_0.DDS", {1});
  EXPECT_EQ(ResolveIgnoringCase(folder_ + "b_0.dds"), folder_ + "B_0.DDS");
  EXPECT_TRUE(CacheFileExists(folder_ + "b_0.dds"));
  Write("b_0.dds", {2});
  EXPECT_EQ(ResolveIgnoringCase(folder_ + "b_0.dds"), folder_ + "b_0.dds");
  EXPECT_EQ(ResolveIgnoringCase(folder_ + "none.dds"), folder_ + "none.dds");
  Write("\xC4.dds", {3});  // Latin-1 letters are not folded
  // Only ASCII letters are folded, so the Latin-1 bytes 0xC4 and 0xE4 are different names.
  EXPECT_FALSE(CacheFileExists(folder_ + "\xE4.dds"));
  EXPECT_FALSE(CacheFileExists(folder_ + "none.dds"));
}

TEST_F(CacheFilesTest, WritingRemovesTheOtherCaseNamesAndRemovingTakesThemAll) {
  // Two case variants exist, and writing under a third spelling removes both, leaving only the
  // written file.
  Write("B_0.dds", {1, 2, 3, 4});
  Write("b_0.Dds", {5});
  ASSERT_TRUE(WriteCacheFile(folder_ + "B_0.DDS", std::vector<std::uint8_t>{9}));
  EXPECT_EQ(Files(), std::vector<std::string>{"B_0.DDS"});
  EXPECT_EQ(Read("B_0.DDS"), std::vector<std::uint8_t>{9});

  Write("b_0.dds", {1});
  // Removal matches any case, so one call removes b_0.dds under the name B_0.dds.
  RemoveIgnoringCase(folder_ + "B_0.dds");
  EXPECT_TRUE(Files().empty());
}

// The brackets, star and question mark are compared as plain characters, and the other file is
// left alone.
TEST_F(CacheFilesTest, AMapNameWithPatternCharactersIsTakenLiterally) {
  Write("DM-[x]*?_0.dds", {1});
  Write("DM-x_0.dds", {2});
  EXPECT_EQ(ReadCacheFile(folder_ + "dm-[X]*?_0.DDS"), std::vector<std::uint8_t>{1});
  RemoveIgnoringCase(folder_ + "DM-[x]*?_0.dds");
  EXPECT_EQ(Files(), std::vector<std::string>{"DM-x_0.dds"});
}

TEST_F(CacheFilesTest, AWriteThatCannotHappenSaysWhy) {
  std::string error;
  // A missing folder makes the write fail, and the error names the path.
  EXPECT_FALSE(WriteCacheFile(folder_ + "gone/B.inf", std::vector<std::uint8_t>{1}, &error));
  EXPECT_NE(error.find("gone/B.inf"), std::string::npos) << error;
  EXPECT_FALSE(ReadCacheFile(folder_ + "gone/B.inf"));
}

// Only regular files are read: a folder or a pipe with no writer answers nothing, at once.
TEST_F(CacheFilesTest, ReadsNothingFromAFolderOrAPipe) {
  // Each name is tried in exact and in other case, so resolving never lands on a folder or a pipe.
  ASSERT_EQ(::mkdir((folder_ + "Dir.inf").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder_ + "Pipe.inf").c_str(), 0644), 0);
  for (const char* name : {"Dir.inf", "dir.INF", "Pipe.inf", "pipe.INF"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadCacheFile(folder_ + name));
  }
}

// Only the last three characters change. A name shorter than three, such as "ab", becomes the new
// letters alone.
TEST(ReplaceLastThree, SwapsTheExtensionLettersWhateverTheirCase) {
  EXPECT_EQ(ReplaceLastThree("DM-Abc_0.dds", "BMP"), "DM-Abc_0.BMP");
  EXPECT_EQ(ReplaceLastThree("DM-Abc_0.bmp", "DDS"), "DM-Abc_0.DDS");
  EXPECT_EQ(ReplaceLastThree("ab", "DDS"), "DDS");
}

}  // namespace
}  // namespace korvane
