#include <gtest/gtest.h>

#include <QTest>

#include "cache/cache_names.h"
#include "cache/map_cache.h"
#include "map_view_fixture.h"
#include "support/archive_builder.h"
#include "support/zip_tool.h"

namespace korvane::testing {
namespace {

using fixtures::ArchiveFormat;

class ArchiveMapTest : public MapViewFixture {
 protected:
  std::vector<std::uint8_t> Package(const std::string& title, int screenshots) {
    fixtures::SamplePackage sample;
    sample.info = fixtures::MapInfoBlock(title, "Ilse Marrow", "KR-Track");
    sample.screenshot_count = screenshots;
    return fixtures::BuildSamplePackage(sample).bytes;
  }
  WatchedForm& StartWith(const QString& relative) {
    StartupOptions options = Options({maps_});
    options.start_path = (Root() + relative).toStdString();
    return Start<WatchedForm>(options);
  }
  // The archive is read on a thread of its own: waits until the window holds what it read.
  void WaitForTheArchive() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->ReadingArchive(); }, 20000));
    QCoreApplication::processEvents();
  }
  void Enter(const QString& row) {
    form_->controls().ListView1->SelectRow(RowOf(row));
    form_->ListView1Enter();
    WaitForTheArchive();
  }
  QString Title() const { return form_->controls().Label4[0]->text(); }
  std::string Listed() const { return form_->CurrentFolder().toStdString(); }
  std::string Selected() const {
    return form_->controls().ListView1->RowName(form_->controls().ListView1->SelectedRow());
  }
};

// The folder of the archive's first map is listed with it selected and shown; Reload exports it
// from the archive again.
TEST_F(ArchiveMapTest, AnArchiveGivenAtStartOpensItsFirstMap) {
  WriteMap("DM-A.ut2", 1);
  WriteFile("maps/pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip,
                                                    {{"readme.txt", {'h', 'i'}},
                                                     {"Maps/DM-Zipped.ut2", Package("Zipped", 2)},
                                                     {"Maps/DM-Later.ut2", Package("Later", 1)}}));
  WatchedForm& form = StartWith("maps/pack.zip");
  WaitForTheArchive();
  EXPECT_EQ(Listed(), maps_.toStdString() + "pack.zip//Maps/");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Maps", "DM-Later.ut2", "DM-Zipped.ut2"}));
  EXPECT_EQ(Selected(), "DM-Zipped.ut2");
  EXPECT_EQ(form.windowTitle().section("  -  ", 1), "DM-Zipped.ut2");
  EXPECT_EQ(Title(), "Zipped");
  EXPECT_EQ(form.slideshow().Count(), 2);
  EXPECT_EQ(form.exports, 1);
  EXPECT_TRUE(MapIsCached(form.CachePath(), "DM-Zipped"));
  EXPECT_TRUE(messages_.empty());

  form.Command1Click();
  EXPECT_EQ(form.exports, 2);
  EXPECT_EQ(Title(), "Zipped");
  EXPECT_EQ(form.slideshow().Count(), 2);
}

TEST_F(ArchiveMapTest, AnArchiveWithoutAMapSaysSo) {
  WriteFile("maps/textures.7z",
            fixtures::WriteArchive(ArchiveFormat::kSevenZip, {{"Textures/T.utx", {1, 2, 3}}}));
  WatchedForm& form = StartWith("maps/textures.7z");
  WaitForTheArchive();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("textures.7z: it holds no map package (*.ut2)"))
      << messages_[0].text.toStdString();
  EXPECT_EQ(form.exports, 0);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"textures.7z", "Textures"}));
}

// A pack as players download it, made by the zip program: listed among the folders, entered,
// each map shown with its own texts, and left again to the row it was entered from.
TEST_F(ArchiveMapTest, APackIsEnteredItsMapsOpenedAndLeft) {
  if (!fixtures::HasZipTool()) GTEST_SKIP() << "no zip program";
  const QString pack = MakeFolder("pack");
  WriteFile("pack/Maps/DM-First.ut2", Package("First of the pack", 1));
  WriteFile("pack/Maps/CTF-Second.ut2", Package("Second of the pack", 2));
  WriteFile("pack/inner.zip",
            fixtures::WriteArchive(ArchiveFormat::kZip, {{"DM-Nested.ut2", Package("Nested", 1)}}));
  ASSERT_EQ(fixtures::ZipFolder(pack.toStdString(), (maps_ + "pack.zip").toStdString()), "");
  WriteMap("DM-First.ut2", 1, 1, std::string("Loose first"));
  WatchedForm& form = StartWithMaps();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Sub", "pack.zip", "DM-First.ut2"}));
  EXPECT_EQ(form.controls().ListView1->RowIcon(RowOf("pack.zip")), kIconArchive);

  Enter("pack.zip");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"pack.zip", "Maps", "inner.zip"}));
  Enter("Maps");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Maps", "CTF-Second.ut2", "DM-First.ut2"}));
  Open("DM-First.ut2");
  EXPECT_EQ(Title(), "First of the pack");
  Open("CTF-Second.ut2");
  EXPECT_EQ(Title(), "Second of the pack");
  EXPECT_EQ(form.slideshow().Count(), 2);

  form.ListView1GoUp();
  EXPECT_EQ(Selected(), "Maps");
  Enter("inner.zip");
  Open("DM-Nested.ut2");
  EXPECT_EQ(Title(), "Nested");
  form.ListView1GoUp();
  EXPECT_EQ(Selected(), "inner.zip");
  form.ListView1GoUp();
  EXPECT_EQ(Listed(), maps_.toStdString());
  EXPECT_EQ(Selected(), "pack.zip");
  // The loose map of the same name shows its own texts, not the pack's.
  Open("DM-First.ut2");
  EXPECT_EQ(Title(), "Loose first");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ArchiveMapTest, AZipThatIsNoArchiveSaysWhyAndTheListStays) {
  WriteFile("maps/fake.zip", QByteArray("this is no archive"));
  WatchedForm& form = StartWithMaps();
  const std::vector<std::string> before = RowNames();
  Enter("fake.zip");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("fake.zip")) << messages_[0].text.toStdString();
  EXPECT_EQ(RowNames(), before);
  EXPECT_EQ(Listed(), maps_.toStdString());
  EXPECT_EQ(form.exports, 0);
}

// The window answers while a large archive is read, and leaving for another folder cancels it.
TEST_F(ArchiveMapTest, ALargeArchiveIsReadWhileTheWindowAnswers) {
  std::vector<fixtures::ArchiveItem> items;
  for (int i = 0; i < 2000; ++i) {
    items.push_back({"Maps/DM-Many" + std::to_string(i) + ".ut2", Package("Many", 0)});
  }
  WriteFile("maps/many.zip", fixtures::WriteArchive(ArchiveFormat::kZip, items));
  WatchedForm& form = StartWithMaps();
  form.controls().ListView1->SelectRow(RowOf("many.zip"));
  form.ListView1Enter();
  ASSERT_TRUE(form.ReadingArchive());
  // Input reaches the window while the archive is read: a click on a folder row opens it.
  bool answered = false;
  QTimer::singleShot(0, [&] {
    answered = true;
    Open("Sub");
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
  EXPECT_TRUE(form.AcceptsInput());
  WaitForTheArchive();
  EXPECT_EQ(Listed(), maps_.toStdString() + "many.zip//");
  Enter("Maps");
  EXPECT_EQ(RowNames().size(), 2001u);

  // Leaving for another place while it is read again drops what it would have listed.
  form.ListFolder(maps_.toStdString() + "many.zip//");
  form.ListFolder(maps_.toStdString() + "Sub/");
  WaitForTheArchive();
  EXPECT_EQ(Listed(), maps_.toStdString() + "Sub/");
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace korvane::testing
