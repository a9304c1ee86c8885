/*
 * Checks how cache file names are built and matched: screenshot and info names from a map's base
 * name, and the two patterns that pick a map's screenshots and its reload files. It also checks
 * the listings built on those patterns in a real folder, and EnsureCacheFolder, which makes a
 * cache folder with its parents and names the step that failed.
 */
#include "cache/cache_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/cache_fixture.h"

namespace korvane {
namespace {

TEST(CacheNames, BuildTheNamesOfAMapsFiles) {
  EXPECT_EQ(MapBaseName("DM-Abc.ut2"), "DM-Abc");
  EXPECT_EQ(MapBaseName(".ut2"), "");
  EXPECT_EQ(InfoFileName("DM-Abc"), "DM-Abc.inf");
  EXPECT_EQ(ScreenshotFileName("DM-Abc", 0, "dds"), "DM-Abc_0.dds");
  EXPECT_EQ(ScreenshotFileName("DM-Abc", 12, "upt"), "DM-Abc_12.upt");
  EXPECT_EQ(CacheFolderIn("/opt/korvane/"), "/opt/korvane/MapsDDS/");
}

TEST(CacheNames, TheMapViewPatternTakesTheBaseNameLiterally) {
  struct Case {
    const char* base;
    const char* file;
    bool screenshot;
    bool reload;
  } cases[] = {
      {"DM-Abc", "DM-Abc_0.dds", true, true},
      {"DM-Abc", "dm-abc_1.DDS", true, true},
      {"DM-Abc", "DM-Abc_10.DDS", true, false},  // two characters before the dot at most
      {"DM-Abc", "DM-Abc_Night_0.dds", true, false},
      {"DM-Abc", "DM-Abc.inf", false, true},
      {"DM-Abc", "DM-Abc2.inf", false, true},  // another map's info file
      {"DM-Abc", "DM-Abc", false, true},
      {"DM-Abc", "DM-Abc_0.bmp", false, true},
      {"DM-Abc", "DM-Abcdef.inf", false, false},
      {"DM-Abc", "DM-Ab_0.dds", false, false},
      {"DM-[a]*", "DM-[a]*_0.dds", true, true},
      {"DM-[a]*", "DM-a_0.dds", false, false},
      {"DM-?bc", "DM-Abc_0.dds", false, false},
  };
  // Both patterns ignore case and read the base literally, so "[a]*" and "?" match only
  // themselves; a reload name allows at most two characters between the base and the dot.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.file);
    EXPECT_EQ(IsMapScreenshotName(c.base, c.file), c.screenshot);
    EXPECT_EQ(IsReloadName(c.base, c.file), c.reload);
  }
}

class CacheListingTest : public testing::CacheFolderTest {};

TEST_F(CacheListingTest, ListsAMapsScreenshotsInNumberOrder) {
  for (const char* name : {"DM-Abc_10.DDS", "DM-Abc_2.dds", "DM-Abc_0.DDS", "DM-Abc.inf",
                           "DM-Abc_1.bmp", "DM-Abcd_0.dds"}) {
    Write(name, {1});
  }
  ASSERT_EQ(::mkdir((folder_ + "DM-Abc_3.dds").c_str(), 0755), 0);  // a folder is no file
  // Screenshots come in number order, so _10 follows _2; the bmp, the other map's file and the
  // folder are left out.
  EXPECT_EQ(ListMapScreenshots(folder_, "DM-Abc"),
            (std::vector<std::string>{"DM-Abc_0.DDS", "DM-Abc_2.dds", "DM-Abc_10.DDS"}));
  // The reload list keeps the info file and the bmp, drops _10 and DM-Abcd_0 for their three
  // characters before the dot, and comes in name order.
  EXPECT_EQ(
      ListReloadFiles(folder_, "DM-Abc"),
      (std::vector<std::string>{"DM-Abc.inf", "DM-Abc_0.DDS", "DM-Abc_1.bmp", "DM-Abc_2.dds"}));
}

TEST_F(CacheListingTest, CreatesTheCacheFolderWithItsParentsAndSaysWhichStepFailed) {
  Write("file", {1});
  ::mkdir((folder_ + "locked").c_str(), 0555);
  // Root can write into a 0555 folder, so the locked case's expected result depends on this check.
  const bool locked = ::access((folder_ + "locked").c_str(), W_OK) != 0;  // not for root
  const struct Case {
    std::string cache;
    bool made;
    std::string error;
  } cases[] = {
      {CacheFolderIn(folder_), true, ""},
      {CacheFolderIn(folder_), true, ""},  // already there
      {folder_ + "a/b/c/MapsDDS/", true, ""},
      {folder_ + "file/MapsDDS/", false, folder_ + "file/: Not a directory"},
      {folder_ + "file/", false, folder_ + "file/: Not a directory"},
      {folder_ + "locked/x/MapsDDS/", !locked,
       locked ? folder_ + "locked/x/: Permission denied" : ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cache);
    const Status made = EnsureCacheFolder(c.cache);
    EXPECT_EQ(made.has_value(), c.made);
    // A failure names the first folder that could not be made or used, ending in a slash, followed
    // by the system's reason.
    EXPECT_EQ(made ? "" : made.error().Text(), c.error);
    struct stat st {};
    // A directory must exist exactly when the call reported success.
    EXPECT_EQ(::stat(c.cache.c_str(), &st) == 0 && S_ISDIR(st.st_mode), c.made);
  }
  ::chmod((folder_ + "locked").c_str(), 0755);
}

}  // namespace
}  // namespace korvane
