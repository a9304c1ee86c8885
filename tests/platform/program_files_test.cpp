/*
 * Checks FindCrossfadeLibrary, which takes the program's folder ending in a slash and returns the
 * path of libAlphablending.so, preferring one in that folder over lib/korvane/ beside it, and ""
 * when neither exists.
 */
#include "platform/program_files.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace korvane {
namespace {

TEST(ProgramFiles, TheCrossfadeLibraryBesideTheProgramComesBeforeTheInstalledOne) {
  const std::string beside = "bin/libAlphablending.so";
  const std::string installed = "lib/korvane/libAlphablending.so";
  const struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string expected;  // relative to the prefix; the found path goes through bin/..
  } cases[] = {
      {"none", {}, ""},
      {"beside", {beside}, "bin/libAlphablending.so"},
      {"installed", {installed}, "bin/../lib/korvane/libAlphablending.so"},
      {"both", {beside, installed}, "bin/libAlphablending.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder prefix;
    ASSERT_TRUE(prefix.IsValid());
    prefix.MakeFolder("bin");
    for (const std::string& file : c.files) prefix.WriteFile(file, "stand-in");
    // The installed copy is found through "bin/..", so the comparison is on the path as built, not
    // a normalised one.
    EXPECT_EQ(FindCrossfadeLibrary(prefix.path() + "bin/"),
              c.expected.empty() ? "" : prefix.path() + c.expected);
  }
}

}  // namespace
}  // namespace korvane
