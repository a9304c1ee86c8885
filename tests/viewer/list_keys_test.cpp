#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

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
    QTest::keyClick(form_->controls().ListView1->ReportView(), key, modifiers);
  }
  int RowCalled(const QString& text) const {
    for (int row = 1; row <= form_->controls().ListView1->RowCount(); ++row)
      if (form_->controls().ListView1->RowText(row) == text) return row;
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
    QString folder;     // below games
    QString came_from;  // going up: the row selected after; else the first row is
  } steps[] = {
      {"Return on a folder", "ut2004", Qt::Key_Return, {}, "ut2004/", ""},
      {"keypad Enter on a folder", "Maps", Qt::Key_Enter, Qt::KeypadModifier, "ut2004/Maps/", ""},
      {"Return on the parent row", nullptr, Qt::Key_Return, {}, "ut2004/", "Maps"},
      {"Backspace", "Maps", Qt::Key_Backspace, {}, "", "ut2004"},
      {"Return again", "ut2004", Qt::Key_Return, {}, "ut2004/", ""},
      {"Alt+Up", "Maps", Qt::Key_Up, Qt::AltModifier, "", "ut2004"},
      {"Alt+keypad Up", "Music", Qt::Key_Up, Qt::AltModifier | Qt::KeypadModifier, "../",
       QDir(games_).dirName()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    if (step.select) form_->controls().ListView1->SelectRow(RowCalled(step.select));
    Key(step.key, step.modifiers);
    EXPECT_EQ(QDir::cleanPath(form_->CurrentFolder()), QDir::cleanPath(games_ + step.folder));
    // Landed as a double-click does; letting the key go opened nothing.
    EXPECT_EQ(form_->controls().ListView1->SelectedRow(),
              step.came_from.isEmpty() ? 1 : RowCalled(step.came_from));
    EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin");
  }
}

// A folder listed from its tile has no parent row: Backspace stays. Type-ahead still selects,
// and Return then opens the map it reached.
TEST_F(ListKeysTest, BackspaceWithoutAParentRowStaysAndReturnOpensAMap) {
  ASSERT_NE(form_->controls().ListView1->RowIcon(1), kIconParent);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(form_->CurrentFolder(), games_);

  QTest::keyClicks(form_->controls().ListView1->ReportView(), "mu");
  EXPECT_EQ(form_->controls().ListView1->SelectedRow(), RowCalled("Music"));
  QTest::qWait(QApplication::keyboardInputInterval() + 100);  // a new search
  QTest::keyClick(form_->controls().ListView1->ReportView(), 'd');
  const int map = RowCalled("DM-Rankin.ut2");
  EXPECT_EQ(form_->controls().ListView1->SelectedRow(), map);
  form_->setWindowTitle("Korvane v0.1 by Tamberlin");
  Key(Qt::Key_Return);
  EXPECT_EQ(form_->CurrentFolder(), games_);
  EXPECT_EQ(form_->controls().ListView1->SelectedRow(), map);
  EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin  -  DM-Rankin.ut2");
}

// The folder listed is named in full by the list's tooltip and by its parent row's, as text
// even when its name looks like markup.
TEST_F(ListKeysTest, TooltipsNameTheFolderListed) {
  const QString marked = MakeFolder("games/<b>x &amp; <i>y");
  ClickTile(kFirstDriveTile);
  EXPECT_EQ(ToolTipReads(form_->controls().ListView1->toolTip()), games_);
  ASSERT_GT(RowCalled("<b>x &amp; <i>y"), 0) << ::testing::PrintToString(RowNames());
  form_->controls().ListView1->SelectRow(RowCalled("<b>x &amp; <i>y"));
  Key(Qt::Key_Return);
  ASSERT_EQ(form_->CurrentFolder(), marked);
  EXPECT_EQ(ToolTipReads(form_->controls().ListView1->toolTip()), marked);
  const QAbstractItemModel* rows = form_->controls().ListView1->ReportView()->model();
  for (int column = 0; column < MapListView::kColumnCount; ++column)
    EXPECT_EQ(ToolTipReads(rows->index(0, column).data(Qt::ToolTipRole).toString()), marked);

  // Where no row is, the list's own tooltip shows.
  QWidget* viewport = form_->controls().ListView1->ReportView()->viewport();
  const QPoint below(5, viewport->height() - 5);
  ASSERT_FALSE(form_->controls().ListView1->ReportView()->indexAt(below).isValid());
  QHelpEvent help(QEvent::ToolTip, below, viewport->mapToGlobal(below));
  QApplication::sendEvent(viewport, &help);
  EXPECT_EQ(ToolTipReads(QToolTip::text()), marked);
  QToolTip::hideText();
}

}  // namespace
}  // namespace korvane::testing
