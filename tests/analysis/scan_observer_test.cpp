#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/map_scan.h"
#include "support/package_builder.h"
#include "support/recording_observer.h"

namespace korvane {
namespace {

using fixtures::MapInfoBlock;
using fixtures::PackageBuilder;
using fixtures::RecordingObserver;
using fixtures::ScreenshotLayout;

std::string Phase(const std::string& name) { return "status:Please Wait ...\n" + name; }

const std::vector<std::string> kStart = {"scan-started", "events"};

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ScanObserverTest, ScreenshotsFoundByTheFirstPass) {
  PackageBuilder builder;
  builder.MapInfo(MapInfoBlock("DM-Seen", "Me", "Song", "XGame.xDeathMatch"));
  builder.Filler(100);
  builder.Screenshot(ScreenshotLayout(ScreenshotKind::kDxt1Wide, 1));
  RecordingObserver observer;
  ScanMapPackage(builder.Buffer(), "DM-Seen.ut2", observer);
  const auto expected =
      Join({kStart,
            {Phase("Search Map Info"), "events", Phase("Search Music - OGG"), "events",
             Phase("Search DXT1 - 512x256"), "events", "progress-ended",
             // the later passes do not run, the progress ends after each
             "progress-ended", "progress-ended", "progress-ended", "progress-ended", "status:"}});
  EXPECT_EQ(observer.CallsWithoutProgress(), expected);
}

TEST(ScanObserverTest, EveryPassRunsWhenNothingIsFound) {
  PackageBuilder builder;
  builder.MapInfo(MapInfoBlock("DM-Empty", "Me", "", ""));  // no class name: no music phase
  builder.Filler(100);
  RecordingObserver observer;
  ScanMapPackage(builder.Buffer(), "DM-Empty.ut2", observer);
  const auto expected = Join({kStart,
                              {Phase("Search Map Info"), "events"},
                              {Phase("Search DXT1 - 512x256"), "events", "progress-ended"},
                              {Phase("Search DXT3 - 512x256"), "events", "progress-ended"},
                              {Phase("Search UPT1 - 512x256"), "events", "progress-ended"},
                              {Phase("Search UPT2 - 256x256"), "events", "progress-ended"},
                              {Phase("Search DXT2 - 256x256"), "events", "progress-ended"},
                              {"status:"}});
  EXPECT_EQ(observer.calls, expected);
}

// Each of the up to 29 anchor attempts sets the status text again. All 0xFF: every hit is
// rejected, the first is taken, and no zero byte follows its title, so no pass looks anywhere.
TEST(ScanObserverTest, PackageOfOnly0xFF) {
  const std::vector<std::uint8_t> bytes(300000, 0xFF);
  RecordingObserver observer;
  const MapScan scan = ScanMapPackage(PackageBuffer::FromBytes(bytes), "BR-Only.ut2", observer);
  std::vector<std::string> expected = kStart;
  for (int attempt = 0; attempt < 29; ++attempt) {
    expected.insert(expected.end(), {Phase("Search Map Info"), "events"});
  }
  for (const char* pass :
       {"Search DXT1 - 512x256", "Search DXT3 - 512x256", "Search UPT1 - 512x256",
        "Search UPT2 - 256x256", "Search DXT2 - 256x256"}) {
    expected.insert(expected.end(), {Phase(pass), "events", "progress-ended"});
  }
  expected.push_back("status:");
  EXPECT_EQ(observer.calls, expected);
  EXPECT_EQ(scan.search_start, 0);
  EXPECT_EQ(scan.title, "");
  EXPECT_EQ(scan.game, "BombingRun");
  EXPECT_FALSE(scan.HasScreenshots());
}

// Each accepted screenshot reports the progress to its end mark, measured from the search start.
TEST(ScanObserverTest, ProgressFollowsTheEndMarks) {
  PackageBuilder builder;
  const auto info = builder.MapInfo(MapInfoBlock("DM-Line", "Me"));
  std::vector<std::int32_t> end_marks;
  for (int i = 0; i < 3; ++i) {
    builder.Filler(5000);
    end_marks.push_back(builder.Screenshot(ScreenshotLayout(ScreenshotKind::kDxt1Wide, i)).mark +
                        87544);
  }
  builder.Filler(5000);
  RecordingObserver observer;
  ScanMapPackage(builder.Buffer(), "DM-Line.ut2", observer);
  const std::int64_t total = static_cast<std::int64_t>(builder.bytes().size()) - info.title_zero;
  std::vector<RecordingObserver::Progress> expected;
  for (const std::int32_t end : end_marks) expected.push_back({end - info.title_zero, total});
  EXPECT_EQ(observer.progress, expected);
}

}  // namespace
}  // namespace korvane
