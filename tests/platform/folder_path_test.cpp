/*
 * Table test of FileStem: the text after the last slash, minus only its final extension; ".ut2"
 * stays whole and a trailing slash gives "".
 */
#include "platform/folder_path.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(FileStemTest, TheNameWithoutItsLastExtension) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {
      {"maps/DM-A.ut2", "DM-A"},
      {"DM-A.ut2", "DM-A"},
      {"Maps.zip//Tex/Rock.utx", "Rock"},
      {"a.b/Name", "Name"},
      {"Pack.tar.gz", "Pack.tar"},
      {"maps/.ut2", ".ut2"},
      {"maps/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
}

}  // namespace
}  // namespace korvane
