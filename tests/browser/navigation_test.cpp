#include "browser/navigation.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace korvane
