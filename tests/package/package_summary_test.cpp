/*
 * Tests for ReadPackageSummary. Each builds a package with TablePackageBuilder, usually through
 * LevelPackage, reads it back, and checks the level's text fields, its screenshots and the error
 * list. The tests cover which object supplies each field and how unwanted tags of every shape are
 * stepped over. They also cover how a screenshot sequence expands into distinct textures under a
 * depth cap and a count cap, how a caller's predicate limits decoding, and that a file source
 * fetches only the ranges it needs.
 */
#include "package/package_summary.h"

#include <gtest/gtest.h>

#include "package/property_stream.h"
#include "package_fixture.h"
#include "support/temp_folder.h"

namespace korvane::package {
namespace {

using testing::LevelPackage;
using testing::ReadBytes;
using testing::SmallRgba8;

// Collects screenshot names in the order the summary holds them; the tests compare whole lists, so
// both order and duplicates count.
std::vector<std::string> Names(const PackageSummary& summary) {
  std::vector<std::string> names;
  for (const SummaryScreenshot& shot : summary.screenshots) names.push_back(shot.name);
  return names;
}

TEST(PackageSummaryTest, ReadsTheLevelAndTheDistinctTexturesOfItsSequence) {
  // The two versions given here must come back unchanged as package_version and licensee_version.
  TablePackageBuilder package(128, 29);
  const std::int32_t group = package.Group("Sequence");
  const std::int32_t a = package.Texture("Shot1", group, SmallRgba8());
  const std::int32_t b = package.Texture("Shot2", 0, SmallRgba8());
  // The sequence lists b, a, b, but the summary keeps each texture once, in first-seen order. So
  // Shot2 comes first, and Shot1 follows with its group prefixed as Sequence.Shot1.
  const std::int32_t sequence = package.MaterialSequence("SequenceShots", group, {b, a, b});
  const PackageSummary summary = ReadBytes(LevelPackage(package, sequence));

  EXPECT_TRUE(summary.tables_read);
  EXPECT_EQ(summary.errors, std::vector<std::string>{});
  EXPECT_EQ(summary.package_version, 128);
  EXPECT_EQ(summary.licensee_version, 29);
  EXPECT_EQ(summary.title, "Glass Harbor");
  EXPECT_EQ(summary.author, "Oren Vale");
  EXPECT_EQ(summary.description, "Two bases, one bay");
  EXPECT_EQ(summary.players_min, 4);
  EXPECT_EQ(summary.players_max, 8);
  EXPECT_EQ(summary.game_type, "XGame.xCTFGame");
  EXPECT_EQ(summary.music, "KR-Tidewater");
  EXPECT_EQ(Names(summary), (std::vector<std::string>{"Shot2", "Sequence.Shot1"}));
  for (const SummaryScreenshot& shot : summary.screenshots) {
    EXPECT_EQ(shot.format, "RGBA8");
    EXPECT_EQ(shot.width, 4);
    EXPECT_EQ(shot.height, 4);
    ASSERT_TRUE(shot.picture.has_value());
    // 64 bytes is 4 x 4 pixels of four bytes each, which is the first mip level alone.
    EXPECT_EQ(shot.picture->rgba.size(), 64u);
  }
}

// A picture not wanted is not decoded, but its bytes are still checked: a short one is not whole.
TEST(PackageSummaryTest, OnlyWantedPicturesAreDecoded) {
  TablePackageBuilder package(128, 29);
  TextureLayout short_mip = SmallRgba8();
  // A single 4 x 4 level with only three of its 64 bytes, so Cut's level cannot be whole.
  short_mip.mips = {MipLevel{4, 4, {1, 2, 3}}};
  const std::int32_t kept = package.Texture("Kept", 0, SmallRgba8());
  const std::int32_t decoded = package.Texture("Decoded", 0, SmallRgba8());
  const std::int32_t cut = package.Texture("Cut", 0, short_mip);
  const std::int32_t sequence = package.MaterialSequence("Shots", 0, {kept, decoded, cut});
  const std::vector<std::uint8_t> bytes = LevelPackage(package, sequence);
  MemoryByteSource source(bytes);
  // The predicate chooses by name, so only Decoded gets a picture; Kept is still checked for
  // wholeness but left undecoded.
  const PackageSummary summary = ReadPackageSummary(
      source, [](const SummaryScreenshot& shot) { return shot.name == "Decoded"; });

  ASSERT_EQ(Names(summary), (std::vector<std::string>{"Kept", "Decoded", "Cut"}));
  const struct {
    bool whole;
    bool picture;
  } expected[] = {{true, false}, {true, true}, {false, false}};
  for (std::size_t i = 0; i < summary.screenshots.size(); ++i) {
    SCOPED_TRACE(summary.screenshots[i].name);
    EXPECT_EQ(summary.screenshots[i].level_whole, expected[i].whole);
    EXPECT_EQ(summary.screenshots[i].picture.has_value(), expected[i].picture);
    // The format name is filled in even when no picture is decoded or the level is short.
    EXPECT_EQ(summary.screenshots[i].format, "RGBA8");
  }
}

TEST(PackageSummaryTest, LevelFieldsFollowTheObjectsThatHoldThem) {
  struct Case {
    const char* what;
    bool with_summary;
    bool with_info;
    const char* title;
    const char* game_type;
    int players_max;
  };
  // With only LevelInfo, its title and player count stand in. With both objects, the summary's
  // fields win and the info still supplies the game type, while players_max stays 0 because the
  // summary lacks that tag.
  const Case cases[] = {
      // Missing tags stay empty or 0 rather than taking the level info's defaults.
      {"summary only", true, false, "From Summary", "", 0},
      {"info only: it stands in", false, true, "From Info", "XGame.xDeathMatch", 12},
      {"both: summary wins, info adds the game", true, true, "From Summary", "XGame.xDeathMatch",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh builder for each case, so no object from an earlier case leaks in.
    TablePackageBuilder package;
    if (c.with_summary)
      package.LevelSummary(package.Properties().Str("Title", "From Summary").Finish());
    if (c.with_info) {
      package.LevelInfo(package.Properties()
                            .Str("Title", "From Info")
                            .Int("IdealPlayerCountMax", 12)
                            .Str("DefaultGameType", "XGame.xDeathMatch")
                            .Finish());
    }
    const PackageSummary summary = ReadBytes(package.Build());
    EXPECT_EQ(summary.errors, std::vector<std::string>{});
    EXPECT_EQ(summary.title, c.title);
    EXPECT_EQ(summary.author, "");
    EXPECT_EQ(summary.game_type, c.game_type);
    EXPECT_EQ(summary.players_max, c.players_max);
    // None of these packages has a Screenshot tag, so the list stays empty.
    EXPECT_TRUE(summary.screenshots.empty());
  }
}

// Every tag shape ahead of the wanted ones: each is stepped over by its size, so a reader that
// misjudges one loses the fields after it.
TEST(PackageSummaryTest, EveryTagShapeIsSteppedOver) {
  TablePackageBuilder package;
  fixtures::PropertyWriter properties = package.Properties();
  // A struct value holding an int and a further struct, so stepping over Region must skip two
  // nested levels of tags by the outer size.
  const std::vector<std::uint8_t> nested =
      package.Properties()
          .Int("Zone", 3)
          .Struct("Inner", "Range", package.Properties().Float("Min", 1).Finish())
          .Finish();
  properties.Bool("HideFromMenus", true)
      .Bool("bLonely", false)
      .Byte("LODSet", 2)
      .Int("InternalTime", 77, fixtures::AtIndex(1))
      .Int("Big", 5, fixtures::AtIndex(300))
      .Int("Huge", 5, fixtures::AtIndex(70000))
      .Float("TotalTime", 1.5f)
      .Object("Other", 0)
      .NameValue("Tag", "LevelSummary")
      .Tag("Owner", 8, {0x00})
      .Vector("Location", 1, 2, 3)
      .Rotator("Rotation", 1, 2, 3)
      .Color("MipZero", 1, 2, 3, 4)
      .Struct("Region", "PointRegion", nested)
      .Array("Numbers", 3, {1, 2, 3})
      .Str("Long", std::string(300, 'x'))           // size code 6
      .Str("Wide", "y", fixtures::WithSizeCode(7))  // size code 7
      .Int("Forced", 9, fixtures::WithSizeCode(5))  // code 5 for a 4-byte value
      .Tag("Unknown", 7, {1, 2, 3, 4, 5})
      .Tag("Map", 14, {9, 9})
      .Utf16Str("Title", u"\u00D6ld Timer \u263A")
      .Str("Author", "Ilse Marrow");
  package.LevelSummary(properties.Finish());
  const PackageSummary summary = ReadBytes(package.Build());
  EXPECT_EQ(summary.errors, std::vector<std::string>{});
  EXPECT_EQ(summary.title, "\xC3\x96ld Timer \xE2\x98\xBA");
  EXPECT_EQ(summary.author, "Ilse Marrow");
}

// A wanted name with another type or a nonzero array index is not the field.
TEST(PackageSummaryTest, WantedFieldsNeedTheirTypeAndIndexZero) {
  TablePackageBuilder package;
  const std::int32_t texture = package.Texture("Shot", 0, SmallRgba8());
  package.LevelSummary(package.Properties()
                           .Int("Title", 5)
                           .Str("Author", "Second", fixtures::AtIndex(1))
                           .Str("IdealPlayerCountMin", "2")
                           .Int("Screenshot", texture)
                           .Str("Screenshot", "Shot")
                           .Str("Description", "\xD6ld")
                           .Finish());
  // Each decoy is a wanted name with the wrong type or index: an int Title, an Author at index 1,
  // a string player count, an int Screenshot and a string Screenshot. None is taken, and none
  // counts as an error.
  const PackageSummary summary = ReadBytes(package.Build());
  EXPECT_EQ(summary.errors, std::vector<std::string>{});
  EXPECT_EQ(summary.title, "");
  EXPECT_EQ(summary.author, "");
  EXPECT_EQ(summary.players_min, 0);
  EXPECT_TRUE(summary.screenshots.empty());
  // The 8-bit Description comes back as UTF-8, matching the latin-1 case in the text tests.
  EXPECT_EQ(summary.description, "\xC3\x96ld");
}

TEST(PackageSummaryTest, ScreenshotTargetsOtherThanLocalTextures) {
  TablePackageBuilder package;
  // A package import, then a texture imported inside it, so the screenshot is named with that
  // outer package as MyShots.Shot.
  const std::int32_t elsewhere_package = package.Import("Core", "Package", 0, "MyShots");
  const std::int32_t elsewhere = package.Import("Engine", "Texture", elsewhere_package, "Shot");
  const std::int32_t shader = package.ExportData(package.EngineClass("Shader"), 0, "Glow",
                                                 0x000F0004, package.Properties().Finish());
  // A local class that is only called Texture; an export of it is not taken as an engine texture.
  const std::int32_t own_class = package.Export(0, 0, "Texture", 0, 0, 0);
  const std::int32_t fake =
      package.ExportData(own_class, 0, "NotEngine", 0, package.Properties().Finish());
  const std::int32_t sequence =
      package.MaterialSequence("Mixed", 0, {elsewhere, shader, fake, elsewhere});
  const PackageSummary summary = ReadBytes(LevelPackage(package, sequence));
  ASSERT_EQ(Names(summary), std::vector<std::string>{"MyShots.Shot"});
  EXPECT_EQ(summary.screenshots[0].format, "");
  EXPECT_FALSE(summary.screenshots[0].picture.has_value());
  // Each rejected member adds one error naming its object and its class.
  ASSERT_EQ(summary.errors.size(), 2u);
  EXPECT_EQ(summary.errors[0], "Screenshot Glow is a Shader, not a texture or material sequence");
  EXPECT_EQ(summary.errors[1],
            "Screenshot NotEngine is a Texture, not a texture or material sequence");
}

TEST(PackageSummaryTest, SequencesNestAFewLevelsAndPicturesAreCapped) {
  TablePackageBuilder package;
  std::vector<std::int32_t> textures;
  for (int i = 0; i < 10; ++i) {
    textures.push_back(package.Texture("T" + std::to_string(i), 0, SmallRgba8()));
  }
  const std::int32_t inner = package.MaterialSequence(
      "Inner", 0, std::vector<std::int32_t>(textures.begin() + 1, textures.end()));
  // Outer holds T0 and Inner, and Inner holds T1 to T9, which makes ten pictures. The cap of 8
  // keeps T0 to T7 and reports T8 and T9 with one error each.
  const std::int32_t outer = package.MaterialSequence("Outer", 0, {textures[0], inner});
  const PackageSummary summary = ReadBytes(LevelPackage(package, outer));
  EXPECT_EQ(Names(summary),
            (std::vector<std::string>{"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"}));
  EXPECT_EQ(summary.errors, (std::vector<std::string>{"Screenshot T8: more than 8 pictures",
                                                      "Screenshot T9: more than 8 pictures"}));

  TablePackageBuilder deep;
  std::int32_t material = deep.Texture("Bottom", 0, SmallRgba8());
  for (int level = 0; level < 6; ++level) {
    // Each pass wraps the previous material, so S5 is outermost and Bottom sits six sequences
    // down.
    material = deep.MaterialSequence("S" + std::to_string(level), 0, {material});
  }
  const PackageSummary nested = ReadBytes(LevelPackage(deep, material));
  EXPECT_TRUE(nested.screenshots.empty());
  // Following S5, S4, S3 and S2 and then S1 goes past the depth of 4. The error names S1, and
  // nothing below it is reached, so there are no screenshots.
  EXPECT_EQ(nested.errors,
            std::vector<std::string>{"Screenshot S1: sequences nested deeper than 4"});
}

TEST(PackageSummaryTest, FileIsReadRangeByRange) {
  TablePackageBuilder package;
  // 256 x 256 x 4 = 262144 bytes per texture, so the 21 textures make up most of the file.
  fixtures::MipLevel big{256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 0x55)};
  TextureLayout texture_layout;
  texture_layout.format = 5;
  texture_layout.mips = {big};
  const std::int32_t shown = package.Texture("Shown", 0, texture_layout);
  for (int i = 0; i < 20; ++i) package.Texture("Unused" + std::to_string(i), 0, texture_layout);
  const std::vector<std::uint8_t> bytes = LevelPackage(package, shown);

  korvane::testing::TempFolder folder;
  // The bytes go to a real file so that FileByteSource, which counts what it fetches, does the
  // reading.
  const std::string path = folder.path() + "DM-Ranges.ut2";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  auto opened = FileByteSource::Open(path);
  ASSERT_TRUE(opened) << opened.error().Text();
  const std::unique_ptr<FileByteSource>& source = *opened;
  const PackageSummary summary = ReadPackageSummary(*source);
  EXPECT_EQ(summary.errors, std::vector<std::string>{});
  ASSERT_EQ(summary.screenshots.size(), 1u);
  EXPECT_TRUE(summary.screenshots[0].picture.has_value());
  // One picture of 21: the others are never fetched.
  EXPECT_LT(source->bytes_read(), bytes.size() / 5);

  // A failure to open comes back in errors: a missing path gives the system's message, and a
  // folder is refused as not a regular file.
  EXPECT_EQ(ReadPackageSummary(folder.path() + "missing.ut2").errors,
            std::vector<std::string>{"cannot open: No such file or directory"});
  EXPECT_EQ(ReadPackageSummary(folder.path()).errors,
            std::vector<std::string>{"cannot open: not a regular file"});
}

}  // namespace
}  // namespace korvane::package
