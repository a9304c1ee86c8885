#include <gtest/gtest.h>

#include <QListView>
#include <QTimer>

#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

// Two drive tiles: "games" with a folder tree and packages of several game types, and
// "other" with packages of its own.
class BrowseTest : public ViewerFixture {
 protected:
  void SetUp() override {
    games_ = MakeFolder("games");
    MakeFolder("games/ut2004/Maps");
    MakeFolder("games/Music");
    MakePackage("games/DM-Rankin.ut2");
    MakePackage("games/CTF-Face.ut2");
    MakePackage("games/ONS-Torlan.ut2");
    other_ = MakeFolder("other");
    MakeFolder("other/Sub");
    MakePackage("other/ONS-Dria.ut2");
    MakePackage("other/DM-Gael.ut2");
    Start(Options({games_, other_}));
  }

  static constexpr int kGamesTile = 3;
  static constexpr int kOtherTile = 4;
  QString games_;
  QString other_;
};

using Rows = std::vector<std::string>;

TEST_F(BrowseTest, TileClickListsItsFolderAndMovesTheBorder) {
  form_->slideshow().Load(
      std::vector<ListImage>(2, {"DDS", QImage(4, 4, QImage::Format_RGB32), "x.dds"}));
  ClickTile(kGamesTile);
  EXPECT_EQ(form_->CurrentFolder(), games_);
  EXPECT_EQ(RowNames(),
            Rows({"Music", "ut2004", "CTF-Face.ut2", "DM-Rankin.ut2", "ONS-Torlan.ut2"}));
  EXPECT_EQ(form_->controls().ListView1->SelectedRow(), 0);
  EXPECT_TRUE(form_->slideshow().Pictures().empty());
  EXPECT_EQ(form_->slideshow().Count(), 0);

  const auto border = [this](int tile) {
    return form_->controls().Picture4P->Picture2[tile]->frameShape();
  };
  EXPECT_EQ(border(kGamesTile), QFrame::Box);
  EXPECT_EQ(border(kOtherTile), QFrame::NoFrame);

  // A click on the tile's picture counts like a click on its caption.
  QTest::mouseClick(form_->controls().Picture4P->Image1[kOtherTile], Qt::LeftButton);
  EXPECT_EQ(form_->CurrentFolder(), other_);
  EXPECT_EQ(border(kGamesTile), QFrame::NoFrame);
  EXPECT_EQ(border(kOtherTile), QFrame::Box);
}

// A tile's folder that went away after start-up: the click says why, once.
TEST_F(BrowseTest, ATileThatCannotBeListedSaysWhy) {
  ClickTile(kGamesTile);
  ASSERT_FALSE(RowNames().empty());
  ASSERT_TRUE(QDir(other_).removeRecursively());
  ClickTile(kOtherTile);
  EXPECT_TRUE(RowNames().empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Error");
  EXPECT_EQ(messages_[0].text, "No such file or directory");
}

TEST_F(BrowseTest, WalkDownAndUpWithParentRows) {
  ClickTile(kGamesTile);
  const QString parent_of_games = QFileInfo(games_.chopped(1)).path() + "/";
  const QString games_name = QFileInfo(games_.chopped(1)).fileName();
  struct Step {
    const char* action;
    int row;  // the row double-clicked, found by its text
    const char* row_text;
    QString folder;
    QString parent_text;
    QString parent_size;
    const char* selected;  // the row selected after: going up, the one it came from
  };
  const Step steps[] = {
      {"into ut2004", 0, "ut2004", games_ + "ut2004/", "ut2004", games_, "ut2004"},
      {"into Maps", 0, "Maps", games_ + "ut2004/Maps/", "Maps", games_ + "ut2004/", "Maps"},
      {"up", 1, nullptr, games_ + "ut2004/", "ut2004", games_, "Maps"},
      {"up", 1, nullptr, games_, games_name, parent_of_games, "ut2004"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    int row = step.row;
    for (int r = 1; row == 0 && r <= form_->controls().ListView1->RowCount(); ++r) {
      if (form_->controls().ListView1->RowText(r) == step.row_text) row = r;
    }
    ASSERT_GT(row, 0);
    form_->controls().ListView1->SelectRow(row);
    DoubleClickRow(row);
    EXPECT_EQ(form_->CurrentFolder(), step.folder);
    EXPECT_EQ(form_->controls().ListView1->RowIcon(1), kIconParent);
    EXPECT_EQ(form_->controls().ListView1->RowText(1), step.parent_text);
    EXPECT_EQ(form_->controls().ListView1->SubItem(1, 1), step.parent_size);
    EXPECT_EQ(form_->controls().ListView1->RowText(form_->controls().ListView1->SelectedRow()),
              step.selected);
    EXPECT_FALSE(form_->controls().ListView1->Busy());
  }
}

TEST_F(BrowseTest, NavigationShowsTheHourglassAndStopsTheSlideshow) {
  ClickTile(kGamesTile);
  form_->slideshow().Start();
  form_->setWindowTitle("Korvane v0.1 by Tamberlin  -  DM-Rankin.ut2");
  form_->controls().ListView1->SelectRow(1);
  ClickRow(1);
  // Runs while the navigation lets pending events through, between clearing and listing.
  bool busy_meanwhile = false;
  QTimer::singleShot(0, form_.get(), [&] { busy_meanwhile = form_->controls().ListView1->Busy(); });
  SecondClickRow(1);
  EXPECT_TRUE(busy_meanwhile);
  EXPECT_FALSE(form_->controls().ListView1->Busy());
  EXPECT_EQ(form_->controls().ListView1->ReportView()->viewport()->cursor().shape(),
            Qt::ArrowCursor);
  EXPECT_FALSE(form_->slideshow().IsActive());
  EXPECT_FALSE(form_->slideshow().IsRunning());
  EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin");
}

TEST_F(BrowseTest, MapRowIsHandedToTheMapView) {
  ClickTile(kGamesTile);
  std::vector<int> opened;
  QObject::connect(form_.get(), &Form1::MapRowActivated, [&](int row) { opened.push_back(row); });
  form_->controls().ListView1->SelectRow(4);
  DoubleClickRow(4);
  // The click opens it, then the double-click once more.
  EXPECT_EQ(opened, std::vector<int>({4, 4}));
  EXPECT_EQ(form_->CurrentFolder(), games_);
  EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin  -  DM-Rankin.ut2");
}

TEST_F(BrowseTest, FilterKeepsFolderRowsAndPersistsAcrossTiles) {
  ClickTile(kGamesTile);
  ViewMenu& menu = *form_->controls().menu;
  struct Step {
    int entry;
    int tile;  // clicked after choosing, or -1
    Rows rows;
  };
  const Step steps[] = {
      {4, -1, {"Music", "ut2004", "DM-Rankin.ut2"}},
      {0, -1, {"Music", "ut2004", "CTF-Face.ut2", "DM-Rankin.ut2", "ONS-Torlan.ut2"}},
      {6, -1, {"Music", "ut2004", "ONS-Torlan.ut2"}},
      {6, kOtherTile, {"Sub", "ONS-Dria.ut2"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    menu.mpop2[step.entry]->trigger();
    if (step.tile >= 0) ClickTile(step.tile);
    EXPECT_EQ(RowNames(), step.rows);
    EXPECT_EQ(menu.CheckedFilter(), step.entry);
  }
  EXPECT_EQ(form_->GameFilter(), "ONS");
}

TEST_F(BrowseTest, FilterKeepsTheParentRow) {
  ClickTile(kGamesTile);
  form_->controls().ListView1->SelectRow(2);  // ut2004
  DoubleClickRow(2);
  form_->controls().ListView1->SelectRow(1);
  DoubleClickRow(1);  // back up: games with its parent row
  form_->controls().menu->mpop2[4]->trigger();
  const Rows rows = RowNames();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(form_->controls().ListView1->RowIcon(1), kIconParent);
  EXPECT_EQ(rows[3], "DM-Rankin.ut2");
}

TEST_F(BrowseTest, UnreadableFolderShowsOneBox) {
  ClickTile(kGamesTile);
  QDir(games_).removeRecursively();
  ClickTile(kGamesTile);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].icon, QMessageBox::Warning);
  EXPECT_EQ(messages_[0].title, "Error");
  EXPECT_FALSE(messages_[0].text.isEmpty());
  EXPECT_EQ(form_->controls().ListView1->RowCount(), 0);
}

TEST_F(BrowseTest, PopupMenuOnRightButtonWithViewChecks) {
  ViewMenu& menu = *form_->controls().menu;
  EXPECT_EQ(menu.CheckedView(), MapListView::kReport);
  EXPECT_EQ(menu.mpop2[0]->text(), "All ");
  EXPECT_EQ(menu.CheckedFilter(), 0);
  EXPECT_EQ(menu.mpop1->title(), "View");
  EXPECT_TRUE(menu.puste0->isSeparator());

  QWidget* viewport = form_->controls().ListView1->ReportView()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(menu.menuView->isVisible());
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_TRUE(menu.menuView->isVisible());
  menu.menuView->hide();

  struct Step {
    int entry;
    QSize icon_size;
  };
  const Step steps[] = {{MapListView::kSmallIcon, {16, 16}},
                        {MapListView::kLargeIcon, {32, 32}},
                        {MapListView::kList, {16, 16}},
                        {MapListView::kReport, {16, 16}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    menu.mpop11[step.entry]->trigger();
    EXPECT_EQ(menu.CheckedView(), step.entry);
    EXPECT_EQ(form_->controls().ListView1->CurrentViewIndex(), step.entry);
    QAbstractItemView* shown = form_->controls().ListView1->CurrentView();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->iconSize(), step.icon_size);
    EXPECT_EQ(shown == form_->controls().ListView1->ReportView(),
              step.entry == MapListView::kReport);
  }
  // The right button works in every view.
  menu.mpop11[MapListView::kLargeIcon]->trigger();
  QTest::mouseClick(form_->controls().ListView1->IconView()->viewport(), Qt::RightButton, {},
                    QPoint(5, 5));
  EXPECT_TRUE(menu.menuView->isVisible());
  menu.menuView->hide();
  EXPECT_EQ(form_->controls().ListView1->IconView()->viewMode(), QListView::IconMode);
}

TEST_F(BrowseTest, ViewPersistsAcrossListings) {
  form_->controls().menu->mpop11[MapListView::kList]->trigger();
  ClickTile(kGamesTile);
  EXPECT_EQ(form_->controls().ListView1->CurrentViewIndex(), MapListView::kList);
  EXPECT_EQ(form_->controls().ListView1->IconView()->flow(), QListView::TopToBottom);
  EXPECT_EQ(form_->controls().ListView1->IconView()->model()->rowCount(), 5);
}

}  // namespace
}  // namespace korvane::testing
