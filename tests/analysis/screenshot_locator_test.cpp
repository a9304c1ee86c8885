#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "analysis/map_scan.h"
#include "support/package_builder.h"
#include "support/recording_observer.h"
#include "support/trace_text.h"

namespace korvane {
namespace {

using fixtures::EndMark;
using fixtures::EndMarkAt;
using fixtures::MapInfoBlock;
using fixtures::PackageBuilder;
using fixtures::ScreenshotLayout;

using enum ScreenshotKind;

struct Found {
  ScreenshotKind kind = kNone;
  std::vector<std::int32_t> offsets;
};

struct LocatorCase {
  const char* name;
  // Lays out what follows the info block; returns what the passes should find.
  std::function<Found(PackageBuilder&)> build;
};

ScreenshotLayout Shot(ScreenshotKind kind, int number = 0) {
  return ScreenshotLayout(kind, number);
}

ScreenshotLayout WithByteBefore(ScreenshotKind kind, std::uint8_t byte) {
  ScreenshotLayout layout(kind);
  layout.byte_before = byte;
  return layout;
}

ScreenshotLayout WithEnd(ScreenshotKind kind, EndMark mark, std::int32_t distance) {
  ScreenshotLayout layout(kind);
  layout.end_mark = EndMarkAt{mark, distance};
  return layout;
}

ScreenshotLayout SingleLevel(ScreenshotKind kind) {
  ScreenshotLayout layout(kind);
  layout.mip_chain = false;
  return layout;
}

// Places each screenshot with filler around it; all are expected with `kind`.
std::function<Found(PackageBuilder&)> Shots(std::vector<ScreenshotLayout> layouts,
                                            ScreenshotKind kind) {
  return [layouts, kind](PackageBuilder& b) {
    Found found{kind, {}};
    for (const ScreenshotLayout& layout : layouts) {
      const auto placed = b.Screenshot(layout);
      if (kind != kNone) found.offsets.push_back(placed.data_start);
      b.Filler(1000);
    }
    return found;
  };
}

TEST(ScreenshotLocatorTest, FindsEachKindAndRefusesNearMisses) {
  const LocatorCase cases[] = {
      {"DXT1 chains", Shots({Shot(kDxt1Wide, 1), Shot(kDxt1Wide, 2)}, kDxt1Wide)},
      {"DXT1 top level only", Shots({SingleLevel(kDxt1Wide)}, kDxt1Wide)},
      {"DXT1 single and chained",
       Shots({SingleLevel(kDxt1Wide), Shot(kDxt1Wide, 2), SingleLevel(kDxt1Wide)}, kDxt1Wide)},
      {"DXT1 after byte 1", Shots({WithByteBefore(kDxt1Wide, 1)}, kDxt1Wide)},
      {"DXT1 after byte 2", Shots({WithByteBefore(kDxt1Wide, 2)}, kDxt1Wide)},
      {"DXT1 after byte 3 is skipped", Shots({WithByteBefore(kDxt1Wide, 3)}, kNone)},
      {"DXT1 end mark at 65541", Shots({WithEnd(kDxt1Wide, EndMark::kWide, 65541)}, kDxt1Wide)},
      {"DXT1 1x1 end mark at 87544", Shots({WithEnd(kDxt1Wide, EndMark::k1x1, 87544)}, kDxt1Wide)},
      {"DXT1 end mark at 65538", Shots({WithEnd(kDxt1Wide, EndMark::kWide, 65538)}, kNone)},
      {"DXT1 end mark at 65542", Shots({WithEnd(kDxt1Wide, EndMark::kWide, 65542)}, kNone)},
      {"1x1 end mark at 65540 is pass 5's",
       Shots({WithEnd(kDxt1Wide, EndMark::k1x1, 65540)}, kDxtSquare)},
      {"pass 5 takes 87509", Shots({WithEnd(kDxtSquare, EndMark::k1x1, 87509)}, kDxtSquare)},
      {"DXT3 chain", Shots({Shot(kDxt3Wide, 1), Shot(kDxt3Wide, 2)}, kDxt3Wide)},
      {"DXT3 end at 174945", Shots({WithEnd(kDxt3Wide, EndMark::k1x1, 174945)}, kNone)},
      {"DXT3 after a nonzero byte", Shots({WithByteBefore(kDxt3Wide, 1)}, kNone)},
      {"DXT 256x256", Shots({Shot(kDxtSquare, 1), Shot(kDxtSquare, 2)}, kDxtSquare)},
      {"raw 512x256 chain", Shots({Shot(kRawWide, 1), Shot(kRawWide, 2)}, kRawWide)},
      {"raw 512x256 top level only", Shots({SingleLevel(kRawWide)}, kRawWide)},
      {"raw 512x256 closed by 00 40 80 10",
       Shots({WithEnd(kRawWide, EndMark::kSizeMark128K, 524304)}, kRawWide)},
      {"raw 512x256 end at 524290", Shots({WithEnd(kRawWide, EndMark::kWide, 524290)}, kNone)},
      {"raw 256x256", Shots({Shot(kRawSquare, 1), SingleLevel(kRawSquare)}, kRawSquare)},
      {"raw 256x256 end at 262148", Shots({WithEnd(kRawSquare, EndMark::kSquare, 262148)}, kNone)},
      {"DXT1 beside raw: only DXT1",
       [](PackageBuilder& b) {
         b.Screenshot(Shot(kRawWide, 1));
         b.Filler(500);
         const auto dxt = b.Screenshot(Shot(kDxt1Wide, 2));
         b.Filler(500);
         b.Screenshot(Shot(kRawSquare, 3));
         return Found{kDxt1Wide, {dxt.data_start}};
       }},
      {"pass 2 ends at a mark without an end mark; pass 3 follows",
       [](PackageBuilder& b) {
         b.Bytes(fixtures::kSizeMark128K);
         b.Filler(300);
         const auto raw = b.Screenshot(SingleLevel(kRawWide));
         return Found{kRawWide, {raw.data_start}};
       }},
      {"near-miss end mark",
       [](PackageBuilder& b) {
         b.Bytes({0x00});
         b.Bytes(fixtures::kSizeMark64K);
         b.Filler(65536);
         b.Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00});
         return Found{};
       }},
  };
  for (const LocatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder;
    builder.Filler(200);
    builder.MapInfo(MapInfoBlock("DM-Shots", "Me"));
    builder.Filler(200);
    const Found expected = c.build(builder);
    builder.Filler(100);
    const MapScan scan = ScanMapPackage(builder.Buffer(), "DM-Shots.ut2", SilentObserver());
    EXPECT_EQ(scan.screenshot_kind, expected.kind);
    EXPECT_EQ(scan.screenshot_offsets, expected.offsets);
    EXPECT_EQ(scan.HasScreenshots(), !expected.offsets.empty());
  }
}

// Screenshots that lie before the search start are never looked at.
TEST(ScreenshotLocatorTest, SearchStartsAtTheTitlesZeroByte) {
  struct StartCase {
    const char* name;
    std::function<void(PackageBuilder&)> info_after_screenshot;
    bool found;
  };
  const StartCase cases[] = {
      {"title found: search from its zero byte",
       [](PackageBuilder& b) { b.MapInfo(MapInfoBlock("DM-Late", "Me")); }, false},
      {"title check failed: search from 1",
       [](PackageBuilder& b) { b.MapInfo(MapInfoBlock("D\x01x", "Me")); }, true},
      {"no zero after the title: search start 0",
       [](PackageBuilder& b) {
         b.Anchor(']');
         b.Text("DM-NoEnd");
       },
       false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder;
    builder.Filler(100);
    builder.Screenshot(Shot(kDxt1Wide));
    builder.Filler(100);
    c.info_after_screenshot(builder);
    const MapScan scan = ScanMapPackage(builder.Buffer(), "DM-X.ut2", SilentObserver());
    EXPECT_EQ(scan.HasScreenshots(), c.found);
  }
}

// Buffers that end inside a mark, or just after one, must not be read past their end.
TEST(ScreenshotLocatorTest, MarksInTheLastBytes) {
  const std::vector<std::vector<std::uint8_t>> endings = {
      {0x40},
      {0x00, 0x40},
      {0x00, 0x40, 0x80},
      {0x00, 0x40, 0x80, 0x08},
      {0x00, 0x40, 0x80, 0x10},
      {0x40, 0x80, 0x40},
      {0x40, 0x80, 0x20},
      {0x00, 0x02, 0x00, 0x00, 0x00},
      {0x01, 0x00, 0x00, 0x00, 0x01, 0x00},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& ending : endings) {
    for (const bool with_info : {false, true}) {
      SCOPED_TRACE(testing::HexBytes(ending) + (with_info ? " after an info block" : ""));
      PackageBuilder builder;
      if (with_info) builder.MapInfo(MapInfoBlock("DM-End", "Me"));
      builder.Filler(50);
      builder.Bytes(ending);
      fixtures::RecordingObserver observer;
      const MapScan scan = ScanMapPackage(builder.Buffer(), "DM-End.ut2", observer);
      EXPECT_FALSE(scan.HasScreenshots());
      EXPECT_EQ(scan.screenshot_kind, kNone);
    }
  }
  for (std::size_t size = 0; size <= 8; ++size) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const std::vector<std::uint8_t> tiny(size, 0x40);
    const MapScan scan =
        ScanMapPackage(PackageBuffer::FromBytes(tiny), "DM-Tiny.ut2", SilentObserver());
    EXPECT_FALSE(scan.HasScreenshots());
  }
}

// A hit whose byte before the mark is not 0, 1 or 2 is passed over without a progress call.
TEST(ScreenshotLocatorTest, SkippedHitsDrawNoProgress) {
  PackageBuilder builder;
  builder.MapInfo(MapInfoBlock("DM-Skip", "Me"));
  builder.Filler(100);
  for (int i = 0; i < 5; ++i) {
    builder.Bytes({0x03});
    builder.Bytes(fixtures::kSizeMark64K);
    builder.Filler(100);
  }
  builder.Screenshot(Shot(kDxt1Wide));
  builder.Filler(100);
  fixtures::RecordingObserver observer;
  const MapScan scan = ScanMapPackage(builder.Buffer(), "DM-Skip.ut2", observer);
  EXPECT_EQ(scan.screenshot_kind, kDxt1Wide);
  ASSERT_EQ(observer.progress.size(), 1u);
  EXPECT_GT(observer.progress[0].done, 0);
  EXPECT_LE(observer.progress[0].done, observer.progress[0].total);
}

}  // namespace
}  // namespace korvane
