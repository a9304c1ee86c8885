#include "cli/install_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::cli {
namespace {

TEST(InstallTarget, ThePlayersOwnFolderStandsForTheInstallOfItsGame) {
  const NativeGameRoots native{"/home/p", "/"};
  using Folders = std::vector<std::string>;
  const struct {
    const char* name;
    Folders games;
    std::string root;  // empty: --game is asked for
    Folders companions;
  } cases[] = {
      {"none", {}, "", {}},
      {"only the player's", {"/home/p/.ut2004/"}, "/home/p/.ut2004/", {}},
      {"the player's and the install",
       {"/home/p/.ut2004/", "/usr/local/games/ut2004/", "/opt/ut2004/"},
       "/home/p/.ut2004/",
       {"/usr/local/games/ut2004/", "/opt/ut2004/"}},
      {"only an install", {"/opt/ut2004/"}, "/opt/ut2004/", {}},
      {"another game's install", {"/home/p/.ut2003/", "/usr/local/games/ut2004/"}, "", {}},
      {"a game in Wine beside the player's",
       {"/home/p/.wine/drive_c/UT2004/", "/home/p/.ut2004/"},
       "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetGame target = ChooseAmongGames(c.games, native);
    EXPECT_EQ(target.root, c.root);
    EXPECT_EQ(target.companions, c.companions);
    EXPECT_EQ(target.error.empty(), !c.root.empty());
  }
}

}  // namespace
}  // namespace korvane::cli
