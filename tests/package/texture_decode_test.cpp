/*
 * Tests for texture decoding as seen through the package summary. Each test builds a one-texture
 * package with Shown, reads it whole and compares the decoded RGBA picture. Uncompressed cases
 * check known pixels for RGBA8, G16 and paletted P8. Block formats are compared byte for byte with
 * what squish decodes from the same blocks, and an unsupported format is named by number without a
 * picture.
 */
#include "package/texture_decode.h"

#include <gtest/gtest.h>
#include <squish.h>

#include "package_fixture.h"

namespace korvane::package {
namespace {

using testing::LevelPackage;
using testing::ReadBytes;

// The picture a package with one texture of `texture_layout` shows, read the whole way.
SummaryScreenshot Shown(TextureLayout texture_layout, const std::vector<std::uint8_t>& palette = {}) {
  TablePackageBuilder package;
  // A palette object is added only when bytes are given, and the texture is pointed at it.
  if (!palette.empty()) texture_layout.palette = package.Palette("Pal", palette);
  const std::int32_t texture = package.Texture("Shot", 0, texture_layout);
  PackageSummary summary = ReadBytes(LevelPackage(package, texture));
  EXPECT_EQ(summary.errors, std::vector<std::string>{});
  // Without exactly one screenshot, an empty shot is returned, so the caller's has_value check
  // fails instead of indexing out of range.
  if (summary.screenshots.size() != 1) return {};
  return summary.screenshots[0];
}

std::vector<std::uint8_t> Pixel(const Picture& picture, int x, int y) {
  // Row-major RGBA offset (y * width + x) * 4; pixel (3, 3) of a 4-wide picture starts at byte 60.
  const auto at = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x) * 4;
  return {at, at + 4};
}

TEST(TextureDecodeTest, UncompressedFormatsGiveTheirKnownPixels) {
  struct Case {
    const char* what;
    std::uint8_t format;
    bool write_format;
    std::vector<std::uint8_t> data;  // 2 x 2
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> expected;  // RGBA, four pixels
  };
  // In the RGBA8 case the first stored bytes 10, 20, 30, 40 become 30, 20, 10, 40. In the G16 case
  // the pair 0x34, 0x12 gives grey 0x12 with alpha 255.
  const Case cases[] = {
      {"RGBA8 is stored B, G, R, A",
       5,
       true,
       {10, 20, 30, 40, 0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0},
       {},
       {30, 20, 10, 40, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}},
      {"G16 greys from the high byte",
       10,
       true,
       {0x34, 0x12, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80},
       {},
       {0x12, 0x12, 0x12, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0x80, 0x80, 0x80, 255}},
      // Index 3 lies past a three-entry palette: opaque black.
      {"P8 through its palette",
       0,
       true,
       {0, 1, 2, 3},
       {255, 255, 0, 255, 0, 0, 255, 128, 9, 8, 7, 6},
       {255, 255, 0, 255, 0, 0, 255, 128, 9, 8, 7, 6, 0, 0, 0, 255}},
      {"no Format tag means P8",
       0,
       false,
       {2, 2, 0, 0},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {9, 10, 11, 12, 9, 10, 11, 12, 1, 2, 3, 4, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureLayout texture_layout;
    texture_layout.format = c.format;
    // With write_format false the Format tag is left out, so the last case tests the reader's
    // default.
    texture_layout.write_format = c.write_format;
    texture_layout.mips = {MipLevel{2, 2, c.data}};
    const SummaryScreenshot shot = Shown(texture_layout, c.palette);
    ASSERT_TRUE(shot.picture.has_value());
    EXPECT_EQ(shot.picture->width, 2);
    EXPECT_EQ(shot.picture->height, 2);
    EXPECT_EQ(shot.picture->rgba, c.expected);
  }
}

// Block formats decode as the reference codec does, on a picture with gradients, hard edges
// and varying alpha (DXT1 turns alpha below 128 into three-colour blocks with transparent
// texels); the size is not a multiple of four.
TEST(TextureDecodeTest, BlockFormatsMatchTheReferenceCodec) {
  // 13 x 6 leaves partial 4 x 4 blocks on the right and bottom edges, 4 x 2 blocks in all.
  constexpr int kWidth = 13;
  constexpr int kHeight = 6;
  std::vector<std::uint8_t> source(kWidth * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &source[(y * kWidth + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 19);
      p[1] = static_cast<std::uint8_t>(y * 40);
      p[2] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 255 : 10);
      // Columns 0 to 3 are opaque and the rest get alpha x * 17. That is below 128 for x = 4 to 7
      // (68 to 119), which gives DXT1 its transparent texels.
      p[3] = static_cast<std::uint8_t>(x < 4 ? 255 : x * 17);
    }
  }
  struct Case {
    const char* format_text;
    std::uint8_t format;
    int flags;
  };
  const Case cases[] = {
      {"DXT1", 3, squish::kDxt1},
      {"DXT3", 7, squish::kDxt3},
      {"DXT5", 8, squish::kDxt5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format_text);
    std::vector<std::uint8_t> blocks(
        static_cast<std::size_t>(squish::GetStorageRequirements(kWidth, kHeight, c.flags)));
    // The reference is squish's decode of the very blocks given to the package, so only decoding
    // is compared, not compression loss.
    squish::CompressImage(source.data(), kWidth, kHeight, blocks.data(), c.flags);
    std::vector<std::uint8_t> reference(source.size());
    squish::DecompressImage(reference.data(), kWidth, kHeight, blocks.data(), c.flags);

    TextureLayout texture_layout;
    texture_layout.format = c.format;
    texture_layout.mips = {MipLevel{kWidth, kHeight, blocks}};
    const SummaryScreenshot shot = Shown(texture_layout);
    EXPECT_EQ(shot.format, c.format_text);
    ASSERT_TRUE(shot.picture.has_value());
    EXPECT_EQ(shot.picture->width, kWidth);
    EXPECT_EQ(shot.picture->height, kHeight);
    EXPECT_EQ(shot.picture->rgba, reference);
  }
}

TEST(TextureDecodeTest, SolidBlocksGiveTheirColour) {
  // c0 = pure red in 5:6:5, all codes 0.
  const std::vector<std::uint8_t> dxt1 = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
  // DXT5: alpha end points 200 and 100, code 1 everywhere (0x49 0x92 0x24 repeats 001).
  const std::vector<std::uint8_t> dxt5 = {200,  100,  0x49, 0x92, 0x24, 0x49, 0x92, 0x24,
                                          0x1F, 0x00, 0x00, 0x00, 0,    0,    0,    0};
  TextureLayout red;
  red.format = 3;
  red.mips = {MipLevel{4, 4, dxt1}};
  TextureLayout blue;
  blue.format = 8;
  blue.mips = {MipLevel{4, 4, dxt5}};
  const SummaryScreenshot red_shot = Shown(red);
  const SummaryScreenshot blue_shot = Shown(blue);
  // Both pictures must exist before Pixel indexes into them.
  ASSERT_TRUE(red_shot.picture && blue_shot.picture);
  // Every texel of a solid block has the same colour, so one texel is enough: red at (3, 3), and
  // blue at (2, 1) with the alpha 100 that code 1 selects.
  EXPECT_EQ(Pixel(*red_shot.picture, 3, 3), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(*blue_shot.picture, 2, 1), (std::vector<std::uint8_t>{0, 0, 255, 100}));
}

TEST(TextureDecodeTest, OtherFormatsAreNamedWithoutAPicture) {
  TextureLayout texture_layout;
  texture_layout.format = 4;
  // A format without a decoder still reports its number and the level's width and height, but
  // yields no picture.
  texture_layout.mips = {MipLevel{8, 4, std::vector<std::uint8_t>(96, 1)}};
  const SummaryScreenshot shot = Shown(texture_layout);
  EXPECT_EQ(shot.format, "format 4");
  EXPECT_EQ(shot.width, 8);
  EXPECT_EQ(shot.height, 4);
  EXPECT_FALSE(shot.picture.has_value());
}

}  // namespace
}  // namespace korvane::package
