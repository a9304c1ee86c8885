/*
 * Checks that cached map exports are told apart by where each map came from, even when two maps
 * share a file name. Each test writes maps under the fixture's root, starts the watched form and
 * opens maps by name, then reads the title label, the slideshow's picture count and the form's
 * export counter. The export counter rises only when a map is exported afresh rather than shown
 * from the cache. Write times are set by hand, so the tests can say which of a map and its cache
 * entry is newer.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTest>

#include "cache/map_source.h"
#include "map_view_fixture.h"
#include "support/archive_builder.h"

namespace korvane::testing {
namespace {

// The cache names an entry after the map's file name alone: these maps share one name.
class CacheSourceTest : public MapViewFixture {
 protected:
  // Sets the file's last write `seconds` after the epoch's 1.7e9th second.
  void SetWriteTime(const QString& relative, int seconds) {
    // The path is taken relative to the fixture's root, for example "maps/DM-Swap.ut2".
    const std::string path = (Root() + relative).toStdString();
    // utimensat takes the access time and then the modification time, and both get the same value.
    // With seconds 60 that is second 1'700'000'060.
    const struct timespec times[2] = {{1'700'000'000 + seconds, 0}, {1'700'000'000 + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // The title shown for the map that is open is the text of the first Label4 control.
  QString Title() const { return form_->controls().Label4[0]->text(); }
};

TEST_F(CacheSourceTest, SameNamedMapsFromTwoFoldersEachShowTheirOwn) {
  WriteMap("DM-Twin.ut2", 1, 1, std::string("Top twin"));
  WriteMap("Sub/DM-Twin.ut2", 2, 5, std::string("Sub twin"));
  WatchedForm& form = StartWithMaps();
  Open("DM-Twin.ut2");
  EXPECT_EQ(Title(), "Top twin");
  EXPECT_EQ(form.slideshow().Count(), 1);

  // Listing Sub/ puts the second map of the same name under the list, so the next Open picks that
  // one.
  form.ListFolder(maps_.toStdString() + "Sub/");
  Open("DM-Twin.ut2");
  EXPECT_EQ(Title(), "Sub twin");
  EXPECT_EQ(form.slideshow().Count(), 2);
  // Each of the two maps has been exported once.
  EXPECT_EQ(form.exports, 2);

  form.ListFolder(maps_.toStdString());
  Open("DM-Twin.ut2");
  EXPECT_EQ(Title(), "Top twin");
  EXPECT_EQ(form.slideshow().Count(), 1);
  // The second of the pair was exported again, not shown from the other's files.
  EXPECT_EQ(form.exports, 3);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CacheSourceTest, AMapReplacedInPlaceIsExportedAgain) {
  WriteMap("DM-Swap.ut2", 1, 1, std::string("Before"));
  // The map's time of 0 is set before any export, so the later time of 60 is surely newer.
  SetWriteTime("maps/DM-Swap.ut2", 0);
  WatchedForm& form = StartWithMaps();
  Open("DM-Swap.ut2");
  EXPECT_EQ(Title(), "Before");
  Open("Sub");
  Open("DM-Swap.ut2");
  EXPECT_EQ(form.exports, 1);  // unchanged: shown from the cache

  WriteMap("DM-Swap.ut2", 1, 1, std::string("After"));
  // The new contents alone could keep the same timestamp, so the write time is moved on by 60
  // seconds to make the change visible.
  SetWriteTime("maps/DM-Swap.ut2", 60);
  Open("Sub");
  Open("DM-Swap.ut2");
  EXPECT_EQ(Title(), "After");
  EXPECT_EQ(form.exports, 2);
}

// A cache written before entries kept their source is trusted until the map is newer.
TEST_F(CacheSourceTest, AnEntryWithoutARecordIsTrustedUntilTheMapIsNewer) {
  WriteMap("DM-Old.ut2", 0, 1, std::string("Exported now"));
  SetWriteTime("maps/DM-Old.ut2", 0);
  MakeFolder("program/MapsDDS");
  WriteFile("program/MapsDDS/DM-Old.inf", "Cached long ago\r\n");
  // At 10 the cached text is newer than the map at 0, so it is shown and no export runs.
  SetWriteTime("program/MapsDDS/DM-Old.inf", 10);
  WatchedForm& form = StartWithMaps();
  Open("DM-Old.ut2");
  EXPECT_EQ(Title(), "Cached long ago");
  EXPECT_EQ(form.exports, 0);

  // At 20 the map is now newer than the cached text at 10, so the entry is replaced and a source
  // record is written beside it.
  SetWriteTime("maps/DM-Old.ut2", 20);
  Open("Sub");
  Open("DM-Old.ut2");
  EXPECT_EQ(Title(), "Exported now");
  EXPECT_EQ(form.exports, 1);
  EXPECT_TRUE(InCache("DM-Old.source"));
}

TEST_F(CacheSourceTest, AMapInAnArchiveAndALooseOneOfTheSameNameEachShowTheirOwn) {
  fixtures::SamplePackage zipped;
  zipped.info = fixtures::MapInfoBlock("Zipped twin", "Ilse Marrow", "KR-Track");
  zipped.screenshot_count = 2;
  WriteFile(
      "maps/pack.zip",
      fixtures::WriteArchive(fixtures::ArchiveFormat::kZip,
                             {{"Maps/DM-Twin.ut2", fixtures::BuildSamplePackage(zipped).bytes}}));
  WriteMap("DM-Twin.ut2", 1, 1, std::string("Loose twin"));
  WatchedForm& form = StartWithMaps();
  Open("DM-Twin.ut2");
  EXPECT_EQ(Title(), "Loose twin");
  form.ShowArchiveMap((maps_ + "pack.zip").toStdString());
  // The archive is read in the background: this waits up to twenty seconds for it to finish.
  // processEvents then delivers its queued results before the title is checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.ReadingArchive(); }, 20000));
  QCoreApplication::processEvents();
  EXPECT_EQ(Title(), "Zipped twin");
  EXPECT_EQ(form.slideshow().Count(), 2);
  const auto record = ReadFileIgnoringCase(Cache() + "DM-Twin.source");
  ASSERT_TRUE(record);
  // The record holds a tab-separated line that names the archive and the path inside it, joined by
  // "//".
  EXPECT_NE(std::string(record->begin(), record->end())
                .find("package\t" + maps_.toStdString() + "pack.zip//Maps/DM-Twin.ut2\t"),
            std::string::npos);
  form.ListFolder(maps_.toStdString());
  Open("DM-Twin.ut2");
  EXPECT_EQ(Title(), "Loose twin");
  // Three exports: the loose map, the zipped one, and the loose one again, because the record now
  // points at the archive.
  EXPECT_EQ(form.exports, 3);
}

}  // namespace
}  // namespace korvane::testing
