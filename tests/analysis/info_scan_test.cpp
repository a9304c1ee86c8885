#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/map_scan.h"
#include "support/package_builder.h"

namespace korvane {
namespace {

using fixtures::MapInfoBlock;
using fixtures::PackageBuilder;

MapScan ScanBuilt(const PackageBuilder& builder, const std::string& file_name) {
  return ScanMapPackage(builder.Buffer(), file_name, SilentObserver());
}

struct Texts {
  std::string title, author, game, music;
};

void ExpectTexts(const MapScan& scan, const Texts& expected) {
  EXPECT_EQ(scan.title, expected.title);
  EXPECT_EQ(scan.author, expected.author);
  EXPECT_EQ(scan.game, expected.game);
  EXPECT_EQ(scan.music, expected.music);
}

struct BlockCase {
  const char* name;
  MapInfoBlock block;
  Texts expected;
};

TEST(InfoScanTest, ReadsTheInfoBlock) {
  const BlockCase cases[] = {
      {"plain", {"DM-Foo", "Me", "", "XGame.xDeathMatch"}, {"DM-Foo", "Me", "DeathMatch", ""}},
      {"music",
       {"DM-Foo", "Me", "Track01", "XGame.xDeathMatch"},
       {"DM-Foo", "Me", "DeathMatch", "Track01"}},
      // Length byte 9 at G - 15, eight name bytes, zero at G - 6, five bytes, class at G.
      {"eight-byte music",
       {"DM-Foo", "Me", "KR-Theme", "XGame.xCTFGame"},
       {"DM-Foo", "Me", "CTFGame", "KR-Theme"}},
      {"music keeps control bytes",
       {"DM-Foo", "Me",
        "Tr\x01\x02"
        "ck\xC8",
        "XGame.xDeathMatch"},
       {"DM-Foo", "Me", "DeathMatch",
        "Tr\x01\x02"
        "ck\xC8"}},
      {"other game", {"DM-Foo", "Me", "", "XGame.xSomeGame"}, {"DM-Foo", "Me", "SomeGame", ""}},
      {"letter case", {"DM-Foo", "Me", "", "xgame.xCTFGame"}, {"DM-Foo", "Me", "CTFGame", ""}},
      {"bonus pack",
       {"DM-Foo", "Me", "", "BonusPack.xOtherGame"},
       {"DM-Foo", "Me", "OtherGame", ""}},
      {"freeze", {"DM-Foo", "Me", "", "Freeze.xFreezeTag"}, {"DM-Foo", "Me", "FreezeTag", ""}},
      {"game text trimmed",
       {"DM-Foo", "Me", "", "XGame.x  Spaced Out  "},
       {"DM-Foo", "Me", "Spaced Out", ""}},
      {"assault",
       {"AS-Foo", "Me", "Song", "UT2k4Assault.ASGameInfo"},
       {"AS-Foo", "Me", "Assault", "Song"}},
      {"assault letter case",
       {"AS-Foo", "Me", "", "ut2k4assault.asgameinfo"},
       {"AS-Foo", "Me", "Assault", ""}},
      {"onslaught",
       {"ONS-Foo", "Me", "", "Onslaught.AnyClass"},
       {"ONS-Foo", "Me", "Onslaught", ""}},
      // Nothing is left after the dropped letters: the label falls back, the music is still read.
      {"empty game text", {"DM-Foo", "Me", "Song", "XGame.x"}, {"DM-Foo", "Me", "CTFGame", "Song"}},
      {"cleaned texts",
       {"  A\x07"
        "B\x81\xC8  ",
        "\x01Me\xFF", "", "XGame.xDeathMatch"},
       {"A B\x81", "Me", "DeathMatch", ""}},
      {"empty author", {"DM-Foo", "", "", "XGame.xBombingRun"}, {"DM-Foo", "", "BombingRun", ""}},
      {"three-letter title", {"ABC", "Me", "", "XGame.xDoubleDom"}, {"ABC", "Me", "DoubleDom", ""}},
      {"63-letter title",
       {std::string(63, 'T'), "Me", "", "XGame.xDeathMatch"},
       {std::string(63, 'T'), "Me", "DeathMatch", ""}},
      {"no class name", {"DM-Foo", "Me", "Song", ""}, {"DM-Foo", "Me", "CTFGame", ""}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder;
    builder.Filler(300);
    const auto placed = builder.MapInfo(c.block);
    builder.Filler(300);
    const MapScan scan = ScanBuilt(builder, "CTF-FileName.ut2");
    ExpectTexts(scan, c.expected);
    EXPECT_EQ(scan.search_start, placed.title_zero);
  }
}

struct FailCase {
  const char* name;
  // Lays out the package; returns the screenshot search start the scan should report.
  std::function<std::int32_t(PackageBuilder&)> build;
};

// Every text comes from its fallback: title, author and music empty, game from the file name.
TEST(InfoScanTest, FailedTitleLeavesEveryTextEmpty) {
  enum class Start { kOne, kTitleStart, kTitleZero };
  const auto title_case = [](std::string title, Start start) {
    return [title, start](PackageBuilder& b) {
      b.Filler(100);
      const auto placed = b.MapInfo(MapInfoBlock(title, "Me", "Song", "XGame.xDeathMatch"));
      b.Filler(100);
      switch (start) {
        case Start::kOne:
          return 1;
        case Start::kTitleStart:
          return placed.title_start;
        case Start::kTitleZero:
          break;
      }
      return placed.title_zero;
    };
  };
  const FailCase cases[] = {
      {"no anchor",
       [](PackageBuilder& b) {
         b.Filler(5000);
         return 1;
       }},
      {"control byte at title + 1", title_case("A\x05"
                                               "BC",
                                               Start::kOne)},
      {"control byte at title + 2", title_case("AB\x1F"
                                               "C",
                                               Start::kOne)},
      {"one-letter title", title_case("A", Start::kOne)},  // its zero is one of the tested two
      {"two-letter title", title_case("AB", Start::kOne)},
      {"64-letter title", title_case(std::string(64, 'T'), Start::kTitleZero)},
      {"title of length 0", title_case(std::string("\0BC", 3), Start::kTitleStart)},
      {"title runs to the end",
       [](PackageBuilder& b) {
         b.Anchor(']');
         b.Text("DM-Unfinished");
         return 0;
       }},
      {"check bytes past the end",
       [](PackageBuilder& b) {
         b.Anchor(']');
         b.Text("D");
         return 1;
       }},
      {"test byte past the end",
       [](PackageBuilder& b) {
         MapInfoBlock rejected("DM-Rejected", "Me");
         rejected.anchor_test_byte = 'x';
         b.MapInfo(rejected);
         b.Filler(100);
         b.Repeat(0xFF, 8);
         b.Filler(5);
         return 1;
       }},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder;
    const std::int32_t expected_start = c.build(builder);
    const MapScan scan = ScanBuilt(builder, "DM-File.ut2");
    ExpectTexts(scan, {"", "", "DeathMatch", ""});
    EXPECT_EQ(scan.search_start, expected_start);
  }
}

struct PartialCase {
  const char* name;
  std::function<void(PackageBuilder&)> build;
  Texts expected;
};

TEST(InfoScanTest, StepsAfterAFailedOneStayEmpty) {
  const PartialCase cases[] = {
      {"title at the very end",
       [](PackageBuilder& b) {
         b.Anchor(']');
         b.Text("DM-Last");
         b.Bytes({0});
       },
       {"DM-Last", "", "Onslaught", ""}},
      {"no zero after the author inside the window",
       [](PackageBuilder& b) {
         b.Anchor(']');
         b.Text("DM-Long");
         b.Bytes({0, 1, 2, 3});
         b.Filler(5000);
         b.Bytes({0});
         b.Text("XGame.xDeathMatch");
         b.Bytes({0});
       },
       {"DM-Long", "", "Onslaught", ""}},
      {"class name beyond the window",
       [](PackageBuilder& b) {
         b.MapInfo(MapInfoBlock("DM-Far", "Me", "", ""));
         b.Filler(4200);
         b.Text("XGame.xDeathMatch");
         b.Bytes({0});
       },
       {"DM-Far", "Me", "Onslaught", ""}},
      {"class name without a zero inside the window",
       [](PackageBuilder& b) {
         const auto placed = b.MapInfo(MapInfoBlock("DM-Cut", "Me", "Song", ""));
         // The class text runs past the window's last byte before its zero byte.
         const auto window_end = placed.title_start + 4095;
         b.Filler(static_cast<std::size_t>(window_end - b.NextPosition() - 20));
         b.Text("XGame.xDeathMatchAndMore");
         b.Bytes({0});
       },
       {"DM-Cut", "Me", "Onslaught", ""}},
      {"class text shorter than the dropped letters",
       [](PackageBuilder& b) { b.MapInfo(MapInfoBlock("DM-Short", "Me", "Song", "XGame.")); },
       {"DM-Short", "Me", "Onslaught", ""}},
      {"the first class name kind wins over an earlier other one",
       [](PackageBuilder& b) {
         b.MapInfo(MapInfoBlock("DM-Two", "Me", "", "Onslaught.First"));
         b.Text("XGame.xCTFGame");
         b.Bytes({0});
       },
       {"DM-Two", "Me", "CTFGame", ""}},
  };
  for (const PartialCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder;
    c.build(builder);
    ExpectTexts(ScanBuilt(builder, "ON-File.ut2"), c.expected);
  }
}

struct AnchorCase {
  const char* name;
  std::function<void(PackageBuilder&)> build;
  const char* expected_title;
};

// Anchors with titles "Hit01", "Hit02", ...: test byte 'x' (rejected) unless `good` is that hit.
void RejectedHits(PackageBuilder& b, int count, int good, int near_gap, int far_gap) {
  for (int hit = 1; hit <= count; ++hit) {
    MapInfoBlock block(std::string("Hit") + (hit < 10 ? "0" : "") + std::to_string(hit), "Me");
    block.anchor_test_byte = hit == good ? 'M' : 'x';
    b.MapInfo(block);
    b.Filler(static_cast<std::size_t>(hit < 15 ? near_gap : far_gap));
  }
}

TEST(InfoScanTest, AnchorSearchRules) {
  const auto titled = [](PackageBuilder& b, const char* title, std::uint8_t test_byte) {
    MapInfoBlock block(title, "Me");
    block.anchor_test_byte = test_byte;
    b.MapInfo(block);
    b.Filler(50);
  };
  const AnchorCase cases[] = {
      {"first hit passes with ]",
       [&](PackageBuilder& b) {
         titled(b, "First", ']');
         titled(b, "Second", ']');
       },
       "First"},
      {"M passes",
       [&](PackageBuilder& b) {
         titled(b, "First", 'x');
         titled(b, "Second", 'M');
       },
       "Second"},
      {"= passes",
       [&](PackageBuilder& b) {
         titled(b, "First", 'x');
         titled(b, "Second", '=');
       },
       "Second"},
      {"29 rejected hits: the first one, a 30th is never looked at",
       [](PackageBuilder& b) { RejectedHits(b, 30, 30, 50, 10050); }, "Hit01"},
      {"the 29th hit is still tested",
       [](PackageBuilder& b) { RejectedHits(b, 29, 29, 50, 10050); }, "Hit29"},
      // After 14 rejected hits the search skips only 22 bytes.
      {"near skip", [](PackageBuilder& b) { RejectedHits(b, 15, 15, 50, 5000); }, "Hit15"},
      // From the 15th rejected hit on it skips 10000 bytes.
      {"far skip",
       [](PackageBuilder& b) {
         RejectedHits(b, 16, 16, 50, 5000);  // hit 16 lies 5000 bytes after hit 15
         b.Filler(10000);
         MapInfoBlock far("Far", "Me");
         b.MapInfo(far);
       },
       "Far"},
      // A second anchor that begins 10 bytes into a rejected one is skipped over.
      {"overlapping anchor skipped",
       [](PackageBuilder& b) {
         b.Repeat(0xFF, 8);
         b.Filler(2);
         b.Repeat(0xFF, 8);
         b.Filler(14);          // the first anchor's test byte lies in here: rejected
         b.Bytes({']', 0x11});  // the second anchor's test byte
         b.Text("Second");
         b.Bytes({0, 1, 2, 3});
         b.Filler(100);
         b.MapInfo(MapInfoBlock("Third", "Me"));
       },
       "Third"},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder;
    builder.Filler(100);
    c.build(builder);
    EXPECT_EQ(ScanBuilt(builder, "DM-File.ut2").title, c.expected_title);
  }
}

// Header, anchor, title "DM-Music", three bytes, author "Me" and its zero byte; the caller
// writes what lies between the author and the class name.
PackageBuilder UpToAuthor() {
  PackageBuilder b;
  b.Filler(100);
  b.Anchor(']');
  b.Text("DM-Music");
  b.Bytes({0, 0x11, 0x22, 0x33});
  b.Text("Me");
  b.Bytes({0});
  return b;
}

struct MusicCase {
  const char* name;
  std::function<void(PackageBuilder&)> before_class;
  std::string expected;
};

TEST(InfoScanTest, MusicZeroRunFallback) {
  const std::string long_name(35, 'n');  // too long for the length-byte scan
  const auto entry = [](PackageBuilder& b, std::uint8_t marker, const std::string& name) {
    b.Bytes({marker, 0x9A, static_cast<std::uint8_t>(name.size() + 1)});
    b.Text(name);
    b.Bytes({0, 0x05, 0x0B, 0x21, 0x46, 0x07});
  };
  const MusicCase cases[] = {
      {"four zeros then marker 93",
       [&](PackageBuilder& b) {
         b.Bytes({0, 0, 0, 0});
         entry(b, 93, long_name);
       },
       long_name},
      {"marker 6 taken when the 8 lies too close to the class name",
       [&](PackageBuilder& b) {
         b.Bytes({0, 0});
         b.Bytes({6, 0x9A, 11});
         b.Text("Ten-chars!");
         b.Bytes({0});
         b.Filler(20);  // pushes the length byte out of the length-byte scan's reach
         b.Bytes({0x05, 8, 0x21, 0x46, 0x07});
       },
       "Ten-chars!"},
      {"marker 3 accepted six bytes before the class name",
       [&](PackageBuilder& b) {
         b.Filler(40);
         b.Bytes({0, 0, 0x11, 0x22});
         b.Filler(10);
         b.Bytes({3, 0x9A, 2, 'Q', 0, 0x77});
       },
       "Q"},
      {"marker 4 refused there",
       [&](PackageBuilder& b) {
         b.Filler(40);
         b.Bytes({0, 0, 0x11, 0x22});
         b.Filler(10);
         b.Bytes({4, 0x9A, 2, 'Q', 0, 0x77});
       },
       ""},
      {"no zero run", [&](PackageBuilder& b) { entry(b, 93, long_name); }, ""},
      {"a four-zero run after the class name gives way to a three-zero run before it",
       [&](PackageBuilder& b) {
         b.Bytes({0x11, 0, 0, 0});
         entry(b, 93, long_name);
       },
       long_name},
  };
  for (const MusicCase& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuilder builder = UpToAuthor();
    c.before_class(builder);
    builder.Text("XGame.xDeathMatch");
    builder.Bytes({0, 0, 0, 0, 0x11});  // a four-zero run just after the class name
    const MapScan scan = ScanBuilt(builder, "DM-File.ut2");
    EXPECT_EQ(scan.music, c.expected);
    EXPECT_EQ(scan.game, "DeathMatch");
  }
}

// The class name lies 18 bytes into the window, so the length-byte scan's candidates reach
// below the window's first byte. Read as the byte before the window (12), the candidate at 0
// would fit and end the search with no music; as no byte, the zero-run fallback finds "Hi".
TEST(InfoScanTest, LengthByteCandidatesBeforeTheWindowNeverFit) {
  PackageBuilder b;
  b.Filler(100);
  b.Repeat(0xFF, 8);
  b.Filler(14);
  b.Bytes({']', 12});                             // test byte; the byte before the window
  b.Text("ABC");                                  // W 1..3
  b.Bytes({0, 0, 93, 0x9A});                      // W 4..7: zero run, marker, one byte
  b.Bytes({3, 'H', 'i', 0});                      // W 8..11: length byte (author starts here), name
  b.Bytes({0x21, 0x22, 0x23, 0x24, 0x25, 0x26});  // six bytes: no length byte fits
  b.Text("XGame.xDeathMatch");                    // W 18
  b.Bytes({0});
  const MapScan scan = ScanBuilt(b, "DM-File.ut2");
  EXPECT_EQ(scan.title, "ABC");
  EXPECT_EQ(scan.author, "Hi");
  EXPECT_EQ(scan.music, "Hi");
}

}  // namespace
}  // namespace korvane
