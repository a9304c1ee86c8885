#include <gtest/gtest.h>

#include "cache/cache_names.h"
#include "cache/map_cache.h"
#include "map_view_fixture.h"
#include "support/archive_builder.h"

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
};

// The archive is a row of the list after the folders; its first map is exported under its own
// file name and shown, and Reload exports it from the archive again.
TEST_F(ArchiveMapTest, AnArchiveGivenAtStartShowsItsFirstMap) {
  WriteMap("DM-A.ut2", 1);
  WriteFile("maps/pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip,
                                                    {{"readme.txt", {'h', 'i'}},
                                                     {"Maps/DM-Zipped.ut2", Package("Zipped", 2)},
                                                     {"Maps/DM-Later.ut2", Package("Later", 1)}}));
  WatchedForm& form = StartWith("maps/pack.zip");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"maps", "Sub", "pack.zip", "DM-A.ut2"}));
  EXPECT_EQ(form.windowTitle().section("  -  ", 1), "DM-Zipped.ut2");
  EXPECT_EQ(form.controls().Label4[0]->text(), "Zipped");
  EXPECT_EQ(form.slideshow().Count(), 2);
  EXPECT_EQ(form.exports, 1);
  EXPECT_TRUE(MapIsCached(form.CachePath(), "DM-Zipped"));
  EXPECT_TRUE(messages_.empty());

  form.Command1Click();
  EXPECT_EQ(form.exports, 2);
  EXPECT_EQ(form.controls().Label4[0]->text(), "Zipped");
  EXPECT_EQ(form.slideshow().Count(), 2);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"maps", "Sub", "pack.zip", "DM-A.ut2"}));
}

TEST_F(ArchiveMapTest, AnArchiveWithoutAMapSaysSo) {
  WriteFile("maps/textures.7z",
            fixtures::WriteArchive(ArchiveFormat::kSevenZip, {{"Textures/T.utx", {1, 2, 3}}}));
  WatchedForm& form = StartWith("maps/textures.7z");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("textures.7z: it holds no map package (*.ut2)"))
      << messages_[0].text.toStdString();
  EXPECT_EQ(form.exports, 0);
}

}  // namespace
}  // namespace korvane::testing
