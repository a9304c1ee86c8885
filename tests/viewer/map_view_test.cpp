#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <utility>

#include "map_view_fixture.h"
#include "viewer/image_bridge.h"

namespace korvane::testing {
namespace {

using MapViewTest = MapViewFixture;

TEST_F(MapViewTest, ClickExportsAnUncachedMapThenDoubleClickShowsItFromTheCache) {
  WriteMap("DM-One.ut2", 1);
  WatchedForm& form = StartWithMaps();
  const int row = RowOf("DM-One.ut2");
  ClickRow(row);

  EXPECT_EQ(form.exports, 1);
  // Every status text of the export could be read while the window was busy.
  ASSERT_FALSE(form.statuses.empty());
  for (const WatchedForm::Status& status : form.statuses) {
    SCOPED_TRACE(status.text);
    EXPECT_TRUE(status.readable);
    EXPECT_FALSE(status.accepts_input);
    EXPECT_TRUE(status.hourglass);
  }
  EXPECT_EQ(form.statuses.front().text, "Please Wait ...\nLoad DM-One");

  const auto shows_the_map = [&] {
    EXPECT_EQ(form.windowTitle(), "Korvane v0.1 by Tamberlin  -  DM-One.ut2");
    const char* labels[] = {"Title DM-One.ut2", "Ilse Marrow", "DeathMatch", "KR-Track"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(form.controls().Label4[k]->text(), labels[k]) << k;
    EXPECT_EQ(Counter(), "1 of 1");
    ASSERT_EQ(form.slideshow().Pictures().size(), 1u);
    EXPECT_EQ(form.slideshow().Pictures()[0].key, "DDS1");
    EXPECT_EQ(form.slideshow().Pictures()[0].tag, Cache() + "DM-One_0.dds");
    EXPECT_EQ(form.slideshow().Pictures()[0].picture, CachedPicture("DM-One_0.dds"));
    EXPECT_EQ(form.controls().Picture1->Drawn(), form.slideshow().Pictures()[0].picture);
    EXPECT_TRUE(form.controls().Picture1->isVisible());
    EXPECT_TRUE(form.controls().LabelNoPicture->isHidden());
    // One picture: no slideshow.
    EXPECT_FALSE(form.slideshow().IsRunning());
    EXPECT_FALSE(form.slideshow().IsActive());
    EXPECT_TRUE(form.AcceptsInput());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form.controls().ListView1->ReportView()->hasFocus());
    // Only the screenshot and the info file stay; the view's bitmap is gone.
    EXPECT_EQ(QDir(QString::fromStdString(Cache())).entryList(QDir::Files),
              QStringList({"DM-One.inf", "DM-One.source", "DM-One_0.dds"}));
  };
  shows_the_map();

  SecondClickRow(row);
  EXPECT_EQ(form.exports, 1);
  shows_the_map();
}

// Clicks and keys that arrive while a map opens must not start a second opening in its midst.
TEST_F(MapViewTest, InputWhileAMapOpensIsRefused) {
  WriteMap("DM-One.ut2", 1);
  WriteMap("DM-Two.ut2", 1);
  WatchedForm& form = StartWithMaps();
  const int one = RowOf("DM-One.ut2");
  const int two = RowOf("DM-Two.ut2");
  bool tried = false;
  form.on_status = [&] {
    if (std::exchange(tried, true)) return;
    QWidget* view = form.controls().ListView1->ReportView();
    QTest::keyClick(view, Qt::Key_Down);
    ClickRow(two);
    QTest::mouseClick(form.controls().Command1, Qt::LeftButton);
    ClickTile(kMapsTile);
  };
  ClickRow(one);

  ASSERT_TRUE(tried);
  EXPECT_EQ(form.exports, 1);
  EXPECT_EQ(form.controls().ListView1->SelectedRow(), one);
  EXPECT_EQ(form.windowTitle(), "Korvane v0.1 by Tamberlin  -  DM-One.ut2");
  EXPECT_EQ(Counter(), "1 of 1");
  // Afterwards the window takes input again.
  EXPECT_TRUE(form.AcceptsInput());
  QTest::keyClick(form.controls().ListView1->ReportView(), Qt::Key_Down);
  EXPECT_EQ(form.controls().ListView1->SelectedRow(), two);
  EXPECT_EQ(form.exports, 2);
}

TEST_F(MapViewTest, ThreePicturesCycleWithTheCounter) {
  WriteMap("DM-Three.ut2", 3);
  StartWithMaps();
  Open("DM-Three.ut2");
  EXPECT_EQ(Counter(), "1 of 3");
  EXPECT_TRUE(form_->slideshow().IsActive());
  EXPECT_TRUE(form_->slideshow().IsRunning());
  EXPECT_EQ(form_->slideshow().Timer().interval(), 2000);
  ASSERT_EQ(form_->slideshow().Pictures().size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(form_->slideshow().Pictures()[k].key, QStringLiteral("DDS%1").arg(k + 1));
    EXPECT_EQ(form_->slideshow().Pictures()[k].tag,
              Cache() + "DM-Three_" + std::to_string(k) + ".dds");
  }
  EXPECT_NE(form_->slideshow().Pictures()[0].picture, form_->slideshow().Pictures()[1].picture);

  for (const int shown : {2, 3, 1, 2}) {
    SCOPED_TRACE(shown);
    Tick();
    EXPECT_EQ(Counter(), QStringLiteral("%1 of 3").arg(shown));
    EXPECT_EQ(form_->controls().Picture1->Drawn(),
              form_->slideshow().Pictures()[shown - 1].picture);
    EXPECT_TRUE(form_->slideshow().IsRunning());
  }
}

TEST_F(MapViewTest, MapWithoutScreenshotsShowsNoPicture) {
  WriteMap("DM-Bare.ut2", 0);
  StartWithMaps();
  Open("DM-Bare.ut2");
  EXPECT_EQ(Counter(), "No Picture");
  EXPECT_EQ(form_->controls().LabelNoPicture->text(), "No Picture");
  EXPECT_TRUE(form_->controls().LabelNoPicture->isVisible());
  EXPECT_FALSE(form_->controls().Picture1->isVisible());  // it would cover the label
  EXPECT_EQ(form_->controls().Label4[0]->text(), "Title DM-Bare.ut2");
  EXPECT_FALSE(form_->slideshow().IsActive());
  EXPECT_TRUE(form_->AcceptsInput());
}

// The cache as another run may have left it: a short info file, more screenshots than the
// export ever writes, and one that does not convert.
TEST_F(MapViewTest, ShowsTheCacheAsItLies) {
  WriteMap("DM-Many.ut2", 0);
  const QString cache = MakeFolder("program/MapsDDS");
  WriteFile("program/MapsDDS/DM-Many.inf", "Many\r\nMe\r\n");
  QImage small(8, 8, QImage::Format_RGB32);
  for (int i = 0; i < 60; ++i) {
    small.fill(qRgb(i * 4, 0, 255 - i * 4));
    const std::vector<std::uint8_t> dds = EncodeDxt1Dds(FromQImage(small));
    WriteFile(QStringLiteral("program/MapsDDS/DM-Many_%1.DDS").arg(i), dds);
  }
  WriteFile("program/MapsDDS/DM-Many_5.DDS", "not a texture");
  WatchedForm& form = StartWithMaps();
  Open("DM-Many.ut2");

  EXPECT_EQ(form.exports, 0);
  EXPECT_EQ(form.controls().Label4[0]->text(), "Many");
  EXPECT_EQ(form.controls().Label4[1]->text(), "Me");
  EXPECT_TRUE(form.controls().Label4[2]->text().isEmpty());
  EXPECT_TRUE(form.controls().Label4[3]->text().isEmpty());
  ASSERT_EQ(form.slideshow().Count(), 59);
  ASSERT_EQ(form.slideshow().Pictures().size(), 59u);
  EXPECT_EQ(Counter(), "1 of 59");
  // Numbered without a gap where the broken one was skipped.
  EXPECT_EQ(form.slideshow().Pictures()[5].key, "DDS6");
  EXPECT_EQ(form.slideshow().Pictures()[5].tag, cache.toStdString() + "DM-Many_6.DDS");
  EXPECT_EQ(form.slideshow().Pictures()[58].key, "DDS59");
  EXPECT_TRUE(QDir(cache).entryList({"*.bmp"}, QDir::Files).isEmpty());
}

TEST_F(MapViewTest, DeletePictureAsksAndFollowsTheAnswer) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool deleted;
    const char* counter;
    int current_picture;
  };
  const Case cases[] = {{QMessageBox::Yes, true, "1 of 2", 1},
                        {QMessageBox::No, false, "2 of 3", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
    WriteMap("DM-Del.ut2", 3);
    StartWithMaps();
    Open("DM-Del.ut2");
    Tick();  // the second picture is on screen
    answer_ = c.answer;
    messages_.clear();
    QTest::mouseClick(form_->controls().Command2, Qt::LeftButton);

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages_[0].title, "Question");
    EXPECT_EQ(messages_[0].text, "Delete visible picture ?");
    EXPECT_EQ(messages_[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(InCache("DM-Del_1.dds"), !c.deleted);
    EXPECT_TRUE(InCache("DM-Del_0.dds"));
    EXPECT_EQ(form_->slideshow().Current(), c.current_picture);
    EXPECT_EQ(Counter(), c.counter);
    EXPECT_TRUE(form_->slideshow().IsRunning());
    EXPECT_TRUE(form_->slideshow().IsActive());
    // Either way the next step shows the list's second entry: after No the slideshow starts
    // again from the first.
    Tick();
    EXPECT_EQ(Counter(), c.deleted ? "2 of 2" : "1 of 3");
    QDir(QString::fromStdString(Cache())).removeRecursively();
  }
}

TEST_F(MapViewTest, DeletePictureWithoutItsFileOnlyStopsTheSlideshow) {
  WriteMap("DM-Del.ut2", 2);
  StartWithMaps();
  Open("DM-Del.ut2");
  QFile::remove(QString::fromStdString(Cache() + "DM-Del_0.dds"));
  QTest::mouseClick(form_->controls().Command2, Qt::LeftButton);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(form_->slideshow().IsRunning());
  EXPECT_FALSE(form_->slideshow().IsActive());
  EXPECT_EQ(Counter(), "1 of 2");
}

TEST_F(MapViewTest, ReloadDeletesTheCachedFilesAndExportsAgain) {
  WriteMap("DM-Re.ut2", 2);
  WatchedForm& form = StartWithMaps();
  Open("DM-Re.ut2");
  ASSERT_EQ(form.exports, 1);
  // B??.* takes another map's info file too; a two-digit screenshot is left to the export.
  WriteFile("program/MapsDDS/DM-Re2.inf", "x");
  WriteFile("program/MapsDDS/DM-Re_10.dds", "x");
  WriteFile("program/MapsDDS/DM-Re_1.dds", "stale, replaced by the export");
  form.controls().ListView1->setFocus();
  QTest::mouseClick(form.controls().Command1, Qt::LeftButton);

  EXPECT_EQ(form.exports, 2);
  EXPECT_FALSE(InCache("DM-Re2.inf"));
  EXPECT_TRUE(InCache("DM-Re_10.dds"));
  EXPECT_EQ(Counter(), "1 of 2");  // the broken _10 does not convert
  EXPECT_EQ(form.slideshow().Pictures()[1].picture, CachedPicture("DM-Re_1.dds"));
  EXPECT_TRUE(form.slideshow().IsRunning());
  EXPECT_TRUE(form.controls().ListView1->ReportView()->hasFocus());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MapViewTest, FolderRowEmptiesTheViewAndKeysOpenEachMapReached) {
  WriteMap("DM-A.ut2", 2);
  WriteMap("DM-B.ut2", 1, 5);
  WatchedForm& form = StartWithMaps();
  QImage blank(512, 256, QImage::Format_RGB32);
  blank.fill(Qt::darkBlue);
  form.controls().Picture3->SetPicture(blank);
  Open("DM-A.ut2");
  ASSERT_TRUE(form.slideshow().IsRunning());
  QWidget* view = form.controls().ListView1->ReportView();
  ASSERT_TRUE(view->hasFocus());

  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(form.windowTitle(), "Korvane v0.1 by Tamberlin  -  DM-B.ut2");
  EXPECT_EQ(form.controls().Label4[0]->text(), "Title DM-B.ut2");
  EXPECT_EQ(Counter(), "1 of 1");
  EXPECT_FALSE(form.slideshow().IsRunning());

  // A typed letter moves to the row it starts and opens it.
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(form.controls().Label4[0]->text(), "Title DM-A.ut2");
  EXPECT_TRUE(form.slideshow().IsRunning());
  QTest::keyClick(view, Qt::Key_S);
  EXPECT_EQ(form.controls().ListView1->SelectedRow(), RowOf("Sub"));
  EXPECT_TRUE(form.slideshow().Pictures().empty());
  EXPECT_EQ(form.slideshow().Count(), 0);
  for (QLabel* label : form.controls().Label4) EXPECT_TRUE(label->text().isEmpty());
  EXPECT_TRUE(Counter().isEmpty());
  EXPECT_FALSE(form.slideshow().IsRunning());
  EXPECT_EQ(form.controls().Picture1->Drawn(), blank);
  EXPECT_EQ(form.exports, 2);
}

TEST_F(MapViewTest, CacheThatCannotBeWrittenShowsOneErrorAndExportsOnce) {
  WriteMap("DM-Ro.ut2", 2);
  WatchedForm& form = StartWithMaps();
  // Not even root can make a folder under a file.
  WriteFile("blocker", "a file");
  form.SetCacheFolder(Root() + "blocker/MapsDDS/");
  Open("DM-Ro.ut2");

  EXPECT_EQ(form.exports, 1);
  ExpectOneCacheError("blocker/: Not a directory");
  EXPECT_EQ(Counter(), "No Picture");
  EXPECT_FALSE(form.slideshow().IsRunning());
  EXPECT_TRUE(form.AcceptsInput());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A package's texts are bytes of an 8-bit code page: the labels show the same text while the
// export runs as afterwards from the cache, one character a byte.
TEST_F(MapViewTest, TitleBytesShowTheSameTextDuringAndAfterTheExport) {
  const struct {
    const char* map;
    std::string title;
    QString shown;
  } cases[] = {
      // Bytes above 129 are blanked by the scan; 128 and 129 stay.
      {"DM-High.ut2", "Caf\xE9 \x81", QString::fromLatin1("Caf  \x81")},
      {"DM-Low.ut2", "Arena \x81\x80", QString::fromLatin1("Arena \x81\x80")},
      {"DM-Plain.ut2", "Plain", QStringLiteral("Plain")},
  };
  for (const auto& c : cases) WriteMap(c.map, 1, 1, c.title);
  WatchedForm& form = StartWithMaps();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    Open(c.map);
    ASSERT_FALSE(form.labels_during_export.isEmpty());
    EXPECT_EQ(form.labels_during_export[0], c.shown);
    EXPECT_EQ(form.controls().Label4[0]->text(), c.shown);
  }
}

// A screenshot that cannot be written (here a folder holds its name, as a full disk would
// refuse it): the box says why and the map is not marked cached, so the next open, once the
// obstacle is gone, exports it whole instead of showing a part of it for good.
TEST_F(MapViewTest, AScreenshotThatCannotBeWrittenLeavesTheMapToBeExportedAgain) {
  WriteMap("DM-Part.ut2", 2);
  WatchedForm& form = StartWithMaps();
  const QString blocker = QString::fromStdString(Cache() + "DM-Part_1.dds");
  ASSERT_TRUE(QDir().mkpath(blocker));
  Open("DM-Part.ut2");

  EXPECT_EQ(form.exports, 1);
  ExpectOneCacheError("DM-Part_1.dds");
  EXPECT_EQ(Counter(), "No Picture");
  EXPECT_FALSE(InCache("DM-Part.inf"));
  EXPECT_TRUE(form.AcceptsInput());

  ASSERT_TRUE(QDir(blocker).removeRecursively());
  Open("DM-Part.ut2");
  EXPECT_EQ(form.exports, 2);
  EXPECT_EQ(Counter(), "1 of 2");
  EXPECT_EQ(form.controls().Label4[0]->text(), "Title DM-Part.ut2");
}

// A cache entry cut short by something else (an empty info file, an empty screenshot) is not
// taken as cached: the map is exported again and shown whole.
TEST_F(MapViewTest, AnEmptyCacheFileMakesTheMapExportAgain) {
  WriteMap("DM-Cut.ut2", 2);
  WatchedForm& form = StartWithMaps();
  Open("DM-Cut.ut2");
  ASSERT_EQ(form.exports, 1);
  for (const char* emptied : {"DM-Cut.inf", "DM-Cut_1.dds"}) {
    SCOPED_TRACE(emptied);
    const int before = form.exports;
    ASSERT_TRUE(QFile(QString::fromStdString(Cache() + emptied)).resize(0));
    Open("DM-Cut.ut2");
    EXPECT_EQ(form.exports, before + 1);
    EXPECT_EQ(Counter(), "1 of 2");
    EXPECT_EQ(form.controls().Label4[0]->text(), "Title DM-Cut.ut2");
  }
}

TEST_F(MapViewTest, AFullDiskShowsTheExportsErrorAndNoPicture) {
  WriteMap("DM-Full.ut2", 2);
  WatchedForm& form = StartWithMaps();
  InterruptWritesForTesting([](const std::string&) { return ENOSPC; });
  Open("DM-Full.ut2");
  InterruptWritesForTesting({});

  EXPECT_EQ(form.exports, 1);
  ExpectOneCacheError("No space left on device");
  EXPECT_EQ(Counter(), "No Picture");
  EXPECT_FALSE(FileExistsIgnoringCase(Cache() + "DM-Full.inf"));
  EXPECT_TRUE(form.AcceptsInput());
}

TEST_F(MapViewTest, RowsThatAreNotMapsAndNoSelection) {
  WriteMap("DM-X.ut2", 1);
  WatchedForm& form = StartWithMaps();
  // A folder with unusual attributes keeps icon code 0.
  form.controls().ListView1->InsertRow(1, ListingRow{"Odd.ut2", "", "", "", 0});
  const int odd = RowOf("Odd.ut2");
  const auto untouched = [&] {
    EXPECT_EQ(form.exports, 0);
    EXPECT_EQ(form.windowTitle(), "Korvane v0.1 by Tamberlin");
  };

  form.controls().ListView1->SelectRow(odd);
  form.ListView1Click();
  form.Command1Click();
  untouched();
  form.controls().ListView1->ReportView()->clearSelection();
  for (const auto handler :
       {&Form1::ListView1Click, &Form1::ListView1DblClick, &Form1::Command1Click}) {
    (form.*handler)();
  }
  untouched();

  // A double-click takes it for a map; there is no such package, so only the info file is
  // written and the view says so.
  form.controls().ListView1->SelectRow(odd);
  form.ListView1DblClick();
  EXPECT_EQ(form.exports, 1);
  EXPECT_EQ(form.windowTitle(), "Korvane v0.1 by Tamberlin  -  Odd.ut2");
  EXPECT_EQ(Counter(), "No Picture");
}

}  // namespace
}  // namespace korvane::testing
