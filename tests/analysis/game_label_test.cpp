/*
 * Pins down GameLabel and GameLabelOfClass with case tables. A game text is matched on its first
 * three letters in any case: a known prefix gives its caption, and any other text is returned as
 * it stands. An empty game text hands the choice to the file name's prefix before the dash. A
 * class name that is known maps to the scan's label, an unknown one gives the part after its dot,
 * and a blank one falls back to the file name.
 */
#include "analysis/game_label.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct LabelCase {
  const char* game;
  const char* file_name;
  const char* expected;
};

TEST(GameLabelTest, GameTextSelectsTheCaption) {
  const LabelCase cases[] = {
      {"DeathMatch", "XX-A.ut2", "DeathMatch"},
      {"deathmatchplus", "XX-A.ut2", "DeathMatch"},  // only the first three letters count
      {"CTFGame", "DM-A.ut2", "CTFGame"},            // the game text wins over the file name
      {"BombingRun", "", "BombingRun"},
      {"DoubleDom", "", "DoubleDom"},
      {"SomeGame", "DM-A.ut2", "SomeGame"},
      {"Onslaught", "", "Onslaught"},
      {"De", "DM-A.ut2", "De"},  // shorter than three letters: itself
  };
  // Both inputs go into the trace, so a failing row can be found.
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " / " + c.file_name);
    EXPECT_EQ(GameLabel(c.game, c.file_name), c.expected);
  }
}

TEST(GameLabelTest, WithoutGameTextTheFileNameSelectsTheCaption) {
  // Prefixes are compared without regard to case; an unknown prefix, or a name too short to have
  // one, gives an empty label.
  const LabelCase cases[] = {
      {"", "AS-Abc.ut2", "Assault"},
      {"", "DM-Abc.ut2", "DeathMatch"},
      {"", "CTF-Abc.ut2", "CTFGame"},
      {"", "BR-Abc.ut2", "BombingRun"},
      {"", "DOM-Abc.ut2", "DoubleDom"},
      {"", "ONS-Abc.ut2", "Onslaught"},
      {"", "dm-abc.ut2", "DeathMatch"},
      {"", "XYZ-Abc.ut2", ""},
      {"", "D", ""},
      {"", "", ""},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " / " + c.file_name);
    EXPECT_EQ(GameLabel(c.game, c.file_name), c.expected);
  }
}

// Here a game text of a single space counts as no class, and "MyMod.MyGame" shows that an unknown
// class yields only its part after the dot.
TEST(GameLabelTest, AClassFromThePackagesTablesGivesTheScansLabel) {
  const LabelCase cases[] = {
      {"XGame.xCTFGame", "DM-A.ut2", "CTFGame"},
      {"xgame.xctfgame", "DM-A.ut2", "CTFGame"},
      {"CTFGame", "DM-A.ut2", "CTFGame"},
      {"XGame.xDeathMatch", "", "DeathMatch"},
      {"XGame.xTeamGame", "", "TeamGame"},
      {"UT2k4Assault.ASGameInfo", "", "Assault"},
      {"Onslaught.ONSOnslaughtGame", "", "Onslaught"},
      {"MyMod.MyGame", "DM-A.ut2", "MyGame"},  // unknown to the scan: the class's own name
      {" ", "BR-A.ut2", "BombingRun"},         // no class: the file name's label
      {"", "XYZ-A.ut2", ""},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " / " + c.file_name);
    EXPECT_EQ(GameLabelOfClass(c.game, c.file_name), c.expected);
  }
}

}  // namespace
}  // namespace korvane
