#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

// One drive tile over a small tree: games/ut2004/Maps, games/Music and a package.
class ListKeysTest : public ViewerFixture {
 protected:
  void SetUp() override {
    games_ = MakeFolder("games");
    MakeFolder("games/ut2004/Maps");
    MakeFolder("games/Music");
    MakePackage("games/DM-Rankin.ut2");
    Start(Options({games_}));
    ClickTile(kFirstDriveTile);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(form_->ListView1->ReportView(), key, modifiers);
  }
  int RowCalled(const QString& text) const {
    for (int row = 1; row <= form_->ListView1->RowCount(); ++row)
      if (form_->ListView1->RowText(row) == text) return row;
    return 0;
  }

  QString games_;
};

TEST_F(ListKeysTest, ReturnEntersBackspaceAndAltUpGoUp) {
  const struct Step {
    const char* action;
    const char* select;  // the row selected first, or none
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString folder;  // below games
  } steps[] = {
      {"Return on a folder", "ut2004", Qt::Key_Return, {}, "ut2004/"},
      {"keypad Enter on a folder", "Maps", Qt::Key_Enter, Qt::KeypadModifier, "ut2004/Maps/"},
      {"Return on the parent row", nullptr, Qt::Key_Return, {}, "ut2004/"},
      {"Backspace", "Maps", Qt::Key_Backspace, {}, ""},
      {"Return again", "ut2004", Qt::Key_Return, {}, "ut2004/"},
      {"Alt+Up", "Maps", Qt::Key_Up, Qt::AltModifier, ""},
      {"Alt+keypad Up", "Music", Qt::Key_Up, Qt::AltModifier | Qt::KeypadModifier, "../"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    if (step.select) form_->ListView1->SelectRow(RowCalled(step.select));
    Key(step.key, step.modifiers);
    EXPECT_EQ(QDir::cleanPath(form_->CurrentFolder()), QDir::cleanPath(games_ + step.folder));
    // Landed on the first row as a double-click does; letting the key go opened nothing.
    EXPECT_EQ(form_->ListView1->SelectedRow(), 1);
    EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin");
  }
}

// A folder listed from its tile has no parent row: Backspace stays. Type-ahead still selects,
// and Return then opens the map it reached.
TEST_F(ListKeysTest, BackspaceWithoutAParentRowStaysAndReturnOpensAMap) {
  ASSERT_NE(form_->ListView1->RowIcon(1), kIconParent);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(form_->CurrentFolder(), games_);

  QTest::keyClicks(form_->ListView1->ReportView(), "mu");
  EXPECT_EQ(form_->ListView1->SelectedRow(), RowCalled("Music"));
  QTest::qWait(QApplication::keyboardInputInterval() + 100);  // a new search
  QTest::keyClick(form_->ListView1->ReportView(), 'd');
  const int map = RowCalled("DM-Rankin.ut2");
  EXPECT_EQ(form_->ListView1->SelectedRow(), map);
  form_->setWindowTitle("Korvane v0.1 by Tamberlin");
  Key(Qt::Key_Return);
  EXPECT_EQ(form_->CurrentFolder(), games_);
  EXPECT_EQ(form_->ListView1->SelectedRow(), map);
  EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin  -  DM-Rankin.ut2");
}

}  // namespace
}  // namespace korvane::testing
