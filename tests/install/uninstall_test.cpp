#include "install/uninstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "catalog/content_hash.h"
#include "install/game_target.h"
#include "support/temp_folder.h"

namespace korvane::install {
namespace {

using Files = std::map<std::string, std::string>;  // name -> bytes

std::uint64_t Hash(const std::string& text) { return catalog::ContentHash(text); }

// A temporary of a writer that has ended (no process has this number).
std::string Temporary(const std::string& name) { return "." + name + ".korvane-2147483646-0.part"; }

// Wherever an install or an uninstall stopped, taking the install back leaves the player's
// file alone in the folder, as it was.
TEST(Uninstall, TakesBackAnInstallStoppedAnywhere) {
  const std::string backup = "Tex.utx.korvane-backup";
  const struct {
    const char* name;
    Files there;
    bool done;
  } cases[] = {
      {"killed before writing", {{"Tex.utx", "old"}}, false},
      {"killed while writing",
       {{"Tex.utx", "old"}, {Temporary("Tex.utx"), "ne"}, {Temporary("New.utx"), "fr"}},
       false},
      {"the old file given its second name", {{"Tex.utx", "old"}, {backup, "old"}}, false},
      {"the old file moved aside", {{backup, "old"}, {"New.utx", "fresh"}}, false},
      {"the new file in place", {{"Tex.utx", "new"}, {backup, "old"}, {"New.utx", "fresh"}}, false},
      {"an uninstall killed after restoring", {{"Tex.utx", "old"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    folder.WriteFile("game/System/UT2004.ini", "");
    folder.MakeFolder("game/Textures");
    for (const auto& [name, bytes] : c.there) folder.WriteFile("game/Textures/" + name, bytes);
    InstallRecord record{"/Tex.zip", 0, folder.path() + "game/", {}, {}};
    record.files = {{"Textures", "Tex.utx", Hash("new"), backup, Hash("old")},
                    {"Textures", "New.utx", Hash("fresh"), "", 0}};
    record.done = c.done;
    Result<GameTarget> game = GameTarget::Open(record.game);
    ASSERT_TRUE(game);
    const std::vector<UninstallStep> steps = Uninstall(*game, record);
    EXPECT_TRUE(UninstallIsWhole(steps));
    Files left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "game/Textures")) {
      std::ifstream in(entry.path());
      left[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    EXPECT_EQ(left, (Files{{"Tex.utx", "old"}}));
  }
}

// A rerun of an uninstall killed part-way passes over the files it took back: one the player
// made since under that name is not theirs to judge.
TEST(Uninstall, FilesAlreadyTakenBackAreNotLookedAtAgain) {
  testing::TempFolder folder;
  folder.WriteFile("game/System/UT2004.ini", "");
  folder.WriteFile("game/Maps/DM-Mine.ut2", "the player's own, made since");
  folder.WriteFile("game/Maps/DM-Other.ut2", "installed");
  InstallRecord record{"/Maps.zip", 0, folder.path() + "game/", {}, {}};
  record.files = {{"Maps", "DM-Mine.ut2", Hash("installed once"), "", 0},
                  {"Maps", "DM-Other.ut2", Hash("installed"), "", 0}};
  record.undone = {0};
  Result<GameTarget> game = GameTarget::Open(record.game);
  ASSERT_TRUE(game);
  std::vector<std::size_t> noted;
  const std::vector<UninstallStep> steps =
      Uninstall(*game, record, [&](std::size_t index) { noted.push_back(index); });
  EXPECT_TRUE(UninstallIsWhole(steps));
  EXPECT_EQ(noted, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "game/Maps/DM-Mine.ut2"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "game/Maps/DM-Other.ut2"));
}

}  // namespace
}  // namespace korvane::install
