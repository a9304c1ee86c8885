#include <gtest/gtest.h>

#include <QHeaderView>

#include "browser/folder_lister.h"
#include "viewer_fixture.h"

namespace korvane::testing {
namespace {

using StartupTest = ViewerFixture;

TEST_F(StartupTest, BringsUpCaptionColumnsRootListingAndCacheFolder) {
  const StartupOptions options = Options({});
  ASSERT_FALSE(QDir(options.program_folder + "MapsDDS").exists());
  Start(options);

  EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin");
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(QDir(options.program_folder + "MapsDDS").exists());
  EXPECT_EQ(form_->cache_folder(), options.program_folder + "MapsDDS/");
  EXPECT_TRUE(messages_.empty());

  // Widths of 4730, 2365, 1419 and 1513.6 twips.
  QTreeView* report = form_->controls().ListView1->ReportView();
  const int widths[] = {315, 158, 95, 101};
  const char* headings[] = {"Name", "Size", "Game Version", "Date"};
  for (int column = 0; column < 4; ++column) {
    SCOPED_TRACE(headings[column]);
    EXPECT_EQ(report->columnWidth(column), widths[column]);
    EXPECT_EQ(report->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
  }
  EXPECT_EQ(form_->controls().ListView1->CurrentViewIndex(), MapListView::kReport);

  // The list holds what the lister finds in the root folder, and no parent row.
  EXPECT_EQ(form_->CurrentFolder(), "/");
  EXPECT_EQ(form_->GameFilter(), "*");
  RowCollector root;
  FolderLister lister(root);
  lister.ListFolders("/", kFolderListingMask);
  lister.ListMaps("/", kMapListingMask, "*");
  std::vector<std::string> expected;
  for (const ListingRow& row : root.rows) expected.push_back(row.Name);
  EXPECT_EQ(RowNames(), expected);
  EXPECT_NE(form_->controls().ListView1->RowIcon(1), kIconParent);
}

TEST_F(StartupTest, CountsCachedScreenshotsWhateverTheirLetterCase) {
  const StartupOptions options = Options({});
  WriteFile("program/MapsDDS/DM-A_0.dds", "x");
  WriteFile("program/MapsDDS/DM-B_0.DDS", "x");
  WriteFile("program/MapsDDS/DM-A.inf", "x");
  Start(options);
  EXPECT_EQ(form_->File2(), QStringList({"DM-A_0.dds", "DM-B_0.DDS"}));
}

TEST_F(StartupTest, CrossfadeFollowsTheLibraryBesideTheProgramOrInstalled) {
  const struct Case {
    const char* program;
    const char* library;  // empty: none
  } cases[] = {
      {"without", ""},
      {"with", "with/libAlphablending.so"},
      {"prefix/bin", "prefix/lib/korvane/libAlphablending.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    StartupOptions options = Options({});
    options.program_folder = MakeFolder(c.program);
    if (*c.library != '\0') WriteFile(c.library, "stand-in");
    Start(options);
    EXPECT_EQ(form_->state().CrossfadeAvailable, *c.library != '\0');
  }
}

TEST_F(StartupTest, FailedConversionStartIsReportedAndStartUpGoesOn) {
  StartupOptions options = Options({});
  options.start_conversion = [] { return false; };
  Start(options);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(messages_[0].title, "Korvane");
  EXPECT_EQ(messages_[0].text, "Error Direct3D device.");
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->windowTitle(), "Korvane v0.1 by Tamberlin");
}

TEST_F(StartupTest, CacheFolderThatCannotBeMadeDoesNotStopStartUp) {
  const StartupOptions options = Options({});
  // A file where the folder should be: no folder can be made there, even by root.
  WriteFile("program/MapsDDS", "in the way");
  Start(options);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(form_->File2().isEmpty());
  EXPECT_TRUE(form_->controls().splash->isVisible());
}

TEST_F(StartupTest, PlacesFillTilesAndMoveTheMainArea) {
  std::vector<QString> drives;
  for (int n = 0; n < 8; ++n) drives.push_back(MakeFolder(QStringLiteral("d%1").arg(n)));
  StartupOptions options = Options(drives);
  options.places->shell.desktop = MakeFolder(QStringLiteral("Pulpit")).chopped(1).toStdString();
  options.places->shell.personal = MakeFolder(QStringLiteral("Dokumenty")).chopped(1).toStdString();
  Start(options);
  PlacesView& places = *form_->controls().Picture4P;
  EXPECT_EQ(form_->state().DriveCount, 8);
  EXPECT_EQ(places.Label2[0]->text(), "Pulpit");
  EXPECT_EQ(places.Label2[1]->text(), "Dokumenty");
  // No game found: its tile is hidden and the drives move up into its place.
  EXPECT_TRUE(places.Picture2[2]->isHidden());
  EXPECT_EQ(places.Picture2[3]->y(), places.Picture2[1]->y() + 70);  // 1050 twips
  for (int tile = 3; tile <= 10; ++tile) {
    SCOPED_TRACE("tile " + std::to_string(tile));
    EXPECT_FALSE(places.Picture2[tile]->isHidden());
    EXPECT_EQ(places.Path(tile), drives[tile - 3].toStdString());
  }
  // Ten tiles overflow the viewport: the scroll bar shows and the panel widens.
  EXPECT_FALSE(places.VScroll1->isHidden());
  EXPECT_EQ(places.VScroll1->maximum(), 22);
  EXPECT_EQ(places.width(), 97);  // 1455 twips
  EXPECT_EQ(form_->controls().Frame1->x(), 98);
  places.VScroll1->setValue(22);
  EXPECT_EQ(places.Picture1P->y(), -157);  // -2354 twips
}

// The game's own per-user folder has a dot in its name, so no listing leads there: its tile does.
TEST_F(StartupTest, PerUserGameFolderHasATileThatListsItsMaps) {
  StartupOptions options = Options({});
  const QString home = MakeFolder(QStringLiteral("home"));
  MakePackage(QStringLiteral("home/.ut2004/Maps/DM-Own.ut2"));
  options.places->native_games.home = home.toStdString();
  Start(options);
  EXPECT_EQ(form_->controls().Picture4P->Label2[2]->text(), "My UT 2004");
  ClickTile(2);
  EXPECT_EQ(form_->CurrentFolder(), home + ".ut2004/");
  EXPECT_EQ(RowNames(), std::vector<std::string>{"Maps"});
}

TEST_F(StartupTest, FewPlacesKeepThePanelNarrow) {
  Start(Options({MakeFolder("only")}));
  const PlacesView& places = *form_->controls().Picture4P;
  EXPECT_TRUE(places.VScroll1->isHidden());
  EXPECT_EQ(places.width(), 83);  // 1245 twips
  EXPECT_EQ(form_->controls().Frame1->x(), 84);
  EXPECT_FALSE(places.Picture2[3]->isHidden());
  EXPECT_TRUE(places.Picture2[4]->isHidden());
}

// The outer size counts the frame that the window system reports.
TEST_F(StartupTest, WindowGrowsButNeverBelowItsDefaultSize) {
  std::vector<QString> drives;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
    drives.push_back(MakeFolder(name));
  Start(Options(drives));
  const Form1Controls& controls = form_->controls();
  const auto outer = [this] { return form_->frameGeometry().size(); };
  EXPECT_EQ(outer(), Form1::kOuterSize);
  ASSERT_FALSE(controls.Picture4P->VScroll1->isHidden());  // eight tiles scroll at first

  const QSize frame = outer() - form_->size();
  const QTreeView* report = controls.ListView1->ReportView();
  const int name_width = report->columnWidth(0);
  const int size_width = report->columnWidth(1);
  EXPECT_TRUE(report->isColumnHidden(MapListView::kNeedsColumn));  // no room for it yet
  form_->resize(Form1::kOuterSize - frame + QSize(300, 300));
  // The room goes to the Needs column, then to the names.
  EXPECT_FALSE(report->isColumnHidden(MapListView::kNeedsColumn));
  EXPECT_EQ(report->columnWidth(0) + report->columnWidth(MapListView::kNeedsColumn),
            name_width + 300);
  EXPECT_EQ(report->columnWidth(1), size_width);
  EXPECT_EQ(outer(), QSize(1100, 880));
  // 300 more each way: the picture takes 300 of the width and 150 of the height, the list the
  // rest of the height, the places panel all of it (its tiles then fit without a scroll bar).
  EXPECT_EQ(controls.Picture3->geometry(), QRect(0, 440, 812, 406));
  EXPECT_EQ(controls.Picture1->geometry(), controls.Picture3->geometry());
  EXPECT_EQ(controls.ListView1->geometry(), QRect(0, 5, 994, 431));
  EXPECT_EQ(controls.Label4[3]->geometry(), QRect(818, 608, 176, 15));
  EXPECT_EQ(controls.Picture4P->height(), 840);
  EXPECT_TRUE(controls.Picture4P->VScroll1->isHidden());
  EXPECT_EQ(controls.Frame1->geometry(), QRect(84, 0, 1002, 854));

  form_->resize(640, 480);
  EXPECT_EQ(outer(), Form1::kOuterSize);
  EXPECT_EQ(report->columnWidth(0), name_width);
  EXPECT_TRUE(report->isColumnHidden(MapListView::kNeedsColumn));
  EXPECT_EQ(controls.Picture3->geometry(), QRect(0, 290, 512, 256));
  EXPECT_FALSE(controls.Picture4P->VScroll1->isHidden());
  form_->showMinimized();
  form_->showNormal();
  EXPECT_EQ(outer(), Form1::kOuterSize);
}

TEST_F(StartupTest, ControlsStandAtTheirPlaces) {
  Start(Options({}));
  struct Place {
    const QWidget* widget;
    QRect expected;
  };
  // In pixels, 15 twips each.
  const Place places[] = {
      {form_->controls().ListView1, QRect(0, 5, 694, 281)},   // 0, 75, 10410 x 4215 twips
      {form_->controls().Picture1, QRect(0, 290, 512, 256)},  // 0, 4350, 7680 x 3840
      {form_->controls().Picture3, QRect(0, 290, 512, 256)},
      {form_->controls().LabelNoPicture, QRect(14, 98, 486, 49)},  // 210, 1470, 7290 x 735
      {form_->controls().Label4[3], QRect(518, 458, 176, 15)},     // 7770, 6870, 2640 x 225
      {form_->controls().Label6, QRect(567, 483, 120, 15)},        // 8505, 7245, 1800 x 225
      {form_->controls().Command3, QRect(119, 7, 57, 36)},         // 1785, 105, 855 x 540
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.widget->objectName().isEmpty() ? place.widget->metaObject()->className()
                                                      : place.widget->objectName().toStdString());
    EXPECT_EQ(place.widget->geometry(), place.expected);
  }
  EXPECT_EQ(form_->controls().Label3[0]->text(), "Map Name :");
  EXPECT_EQ(form_->controls().Label3[3]->text(), "Music :");
  EXPECT_EQ(form_->controls().Command2->text(), "Del picture");
  EXPECT_TRUE(form_->controls().LabelNoPicture->isHidden());
  EXPECT_TRUE(form_->controls().Line1->isHidden());
}

TEST_F(StartupTest, ShutdownStopsTheSlideshowAndClosesTheSplash) {
  Start(Options({}));
  form_->slideshow().Load(
      std::vector<ListImage>(3, {"DDS", QImage(4, 4, QImage::Format_RGB32), "x.dds"}));
  form_->slideshow().Start();
  ASSERT_TRUE(form_->controls().splash->isVisible());
  form_->close();
  EXPECT_FALSE(form_->slideshow().IsActive());
  EXPECT_EQ(form_->slideshow().Count(), 0);
  EXPECT_FALSE(form_->slideshow().IsRunning());
  EXPECT_FALSE(form_->controls().splash->isVisible());
}

}  // namespace
}  // namespace korvane::testing
