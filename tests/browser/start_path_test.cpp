/*
 * Checks AbsolutePath, which joins a relative argument to the current folder, collapses ".", ".."
 * and doubled slashes, and treats pattern characters as plain name text. Also checks
 * StartTargetOf, which turns an absolute path into the folder to list and, for a file, the map row
 * to pick, using real folders, a file and a symlink.
 */
#include "browser/start_path.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

TEST(AbsolutePath, TakesARelativePathFromTheCurrentFolderAndResolvesDots) {
  const struct {
    const char* argument;
    const char* current;
    const char* absolute;
  } cases[] = {
      {"maps", "/home/u", "/home/u/maps"},
      {"maps/", "/home/u", "/home/u/maps/"},
      {"./maps/../Maps/DM-A.ut2", "/home/u", "/home/u/Maps/DM-A.ut2"},
      {"..", "/home/u", "/home/"},
      {"../../..", "/home/u", "/"},
      {"/games//ut2004/./Maps", "/home/u", "/games/ut2004/Maps"},
      {"/games/x", "", "/games/x"},
      {"maps", "", ""},  // no current folder to start from
      {"", "/home/u", ""},
      {"DM-[x]*.ut2", "/m", "/m/DM-[x]*.ut2"},  // a name, never a pattern
  };
  // A trailing slash survives, ".." past the root stops at "/", and an empty argument, or a
  // relative one with no current folder, gives "".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " in " + c.current);
    EXPECT_EQ(AbsolutePath(c.argument, c.current), c.absolute);
  }
}

TEST(StartTargetOf, AFolderListsItselfAndAFileIsARowOfItsFolder) {
  TempFolder temp;
  temp.MakeFolder("maps/Sub");
  temp.WriteFile("maps/DM-A.ut2", "x");
  // The link target is relative, so it resolves against the temporary folder that holds the link.
  std::filesystem::create_symlink("maps", temp.path() + "link");
  const std::string t = temp.path();
  const struct {
    std::string path;
    bool found;
    std::string folder;
    std::string map;
  } cases[] = {
      {t + "maps", true, t + "maps/", ""},
      {t + "maps/", true, t + "maps/", ""},
      {t + "link", true, t + "link/", ""},  // the link's own path, as the user gave it
      {t + "maps/DM-A.ut2", true, t + "maps/", "DM-A.ut2"},
      {t + "link/DM-A.ut2", true, t + "link/", "DM-A.ut2"},
      {"/", true, "/", ""},
      {t + "maps/DM-A.ut2/", false, "", ""},
      {t + "missing", false, "", ""},
      {"maps", false, "", ""},  // not absolute
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<StartTarget> target = StartTargetOf(c.path);
    // ASSERT ends the case on a mismatch, so an absent target is never dereferenced.
    ASSERT_EQ(target.has_value(), c.found);
    if (!target) continue;
    EXPECT_EQ(target->folder, c.folder);
    EXPECT_EQ(target->map, c.map);
  }
}

}  // namespace
}  // namespace korvane
