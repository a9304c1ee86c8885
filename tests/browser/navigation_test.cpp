#include "browser/navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/archive_path.h"
#include "browser/path_text.h"

namespace korvane {
namespace {

TEST(LastPathComponent, TakesTheTextAfterTheLastSeparator) {
  const struct {
    const char* text;
    const char* component;
  } cases[] = {
      {"/games/ut2004/Maps", "Maps"},
      {"/games/ut2004/", ""},
      {"/Maps", "Maps"},
      {"/", ""},
      {"C:", ""},
      {"", ""},
      {"home/user/Pulpit", "Pulpit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LastPathComponent(c.text), c.component);
  }
}

TEST(Navigation, WalksDownAndUpWithParentRows) {
  struct Expected {
    std::string folder;
    std::string parent_name;
    std::string parent_path;
  };
  const auto check = [](const NavigationStep& step, const Expected& expected) {
    EXPECT_EQ(step.current_folder, expected.folder);
    EXPECT_EQ(step.parent_name, expected.parent_name);
    EXPECT_EQ(step.parent_path, expected.parent_path);
    EXPECT_EQ(step.HasParentRow(), !expected.parent_path.empty());
  };
  const NavigationStep games = GoDown("/", "games");
  check(games, {"/games/", "games", "/"});
  const NavigationStep ut2004 = GoDown(games.current_folder, "ut2004");
  check(ut2004, {"/games/ut2004/", "ut2004", "/games/"});
  const NavigationStep up = GoUp(ut2004.current_folder);
  check(up, {"/games/", "games", "/"});
  check(GoUp(up.current_folder), {"/", "", ""});
  check(GoUp("/"), {"/", "", ""});
}

// Archives are entered like folders, their tops written with "//"; going up names the row
// left so that the window can select it.
TEST(Navigation, EntersAndLeavesArchives) {
  const struct {
    const char* what;
    NavigationStep step;
    const char* folder;
    const char* parent_name;
    const char* parent_path;
    const char* came_from;
  } cases[] = {
      {"down into", GoDownArchive("/dl/", "pack.zip"), "/dl/pack.zip//", "pack.zip", "/dl/", ""},
      {"down in", GoDown("/dl/pack.zip//", "Maps"), "/dl/pack.zip//Maps/", "Maps", "/dl/pack.zip//",
       ""},
      {"down nested", GoDownArchive("/dl/pack.zip//", "in.7z"), "/dl/pack.zip//in.7z//", "in.7z",
       "/dl/pack.zip//", ""},
      {"up in", GoUp("/dl/pack.zip//Maps/"), "/dl/pack.zip//", "pack.zip", "/dl/", "Maps"},
      {"up out", GoUp("/dl/pack.zip//"), "/dl/", "dl", "/", "pack.zip"},
      {"up nested", GoUp("/dl/pack.zip//in.7z//Maps/"), "/dl/pack.zip//in.7z//", "in.7z",
       "/dl/pack.zip//", "Maps"},
      {"up out of nested", GoUp("/dl/pack.zip//in.7z//"), "/dl/pack.zip//", "pack.zip", "/dl/",
       "in.7z"},
      {"up to root", GoUp("/pack.zip//"), "/", "", "", "pack.zip"},
      {"up a folder", GoUp("/games/ut2004/"), "/games/", "games", "/", "ut2004"},
      {"listed by path", StepTo("/dl/pack.zip//"), "/dl/pack.zip//", "pack.zip", "/dl/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.step.current_folder, c.folder);
    EXPECT_EQ(c.step.parent_name, c.parent_name);
    EXPECT_EQ(c.step.parent_path, c.parent_path);
    EXPECT_EQ(c.step.came_from, c.came_from);
  }
}

TEST(ArchivePath, FindsTheArchiveAFolderLiesIn) {
  const struct {
    const char* folder;
    const char* archive_file;  // null: on disk
    const char* inner;
  } cases[] = {
      {"/dl/", nullptr, ""},
      {"/", nullptr, ""},
      {"//dl/", nullptr, ""},
      {"/dl/pack.zip//", "/dl/pack.zip", ""},
      {"/dl/pack.zip//Maps/", "/dl/pack.zip", "Maps/"},
      {"/dl/pack.zip//in.zip//Maps/", "/dl/pack.zip", "in.zip//Maps/"},
      {"pack.zip//", "pack.zip", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::optional<ArchiveLocation> location = LocateInArchive(c.folder);
    ASSERT_EQ(location.has_value(), c.archive_file != nullptr);
    if (!location) continue;
    EXPECT_EQ(location->archive_file, c.archive_file);
    EXPECT_EQ(location->inner, c.inner);
  }
}

}  // namespace
}  // namespace korvane
