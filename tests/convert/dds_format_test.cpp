/*
 * Tests the DDS header writer and parser. Each screenshot kind's header is compared byte for byte
 * with a layout built by hand. Mip-chain sizes are summed level by level and checked against the
 * chain constants. ParseDds is given well-formed files built by File, and copies of one such file
 * with a single byte changed or with the file cut short.
 */
#include "convert/dds_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "convert/dxt_screenshot.h"

namespace korvane {
namespace {

// The screenshot header byte by byte: magic, size 124, flags, 256 high, 512 wide, linear size,
// depth, 10 levels, 44 reserved, pixel format 32 / FOURCC / "DXT1", masks, caps, 16 zero.
std::vector<std::uint8_t> ExpectedDxt1Header() {
  // Little-endian fields. Flags read 0x000A1007. Height 256 is 0,1,0,0 and width 512 is 0,2,0,0.
  // The linear size 0,0,1,0 is 65536, which is the DXT1 top level: 128 × 64 blocks of 8 bytes.
  std::vector<std::uint8_t> h = {'D',  'D', 'S', ' ', 124, 0, 0,  0, 0x07, 0x10, 0x0A,
                                 0x00, 0,   1,   0,   0,   0, 2,  0, 0,    0,    0,
                                 1,    0,   0,   0,   0,   0, 10, 0, 0,    0};
  // The pixel format starts at offset 76: 4 magic bytes plus 72 header bytes, counting the 44
  // reserved ones.
  h.resize(76, 0);
  h.insert(h.end(), {32, 0, 0, 0, 4, 0, 0, 0, 'D', 'X', 'T', '1'});
  // The 20 mask bytes stay zero, so the caps word lands at offset 108.
  h.resize(108, 0);
  h.insert(h.end(), {0x08, 0x10, 0x40, 0x00});
  // Caps2 and the remaining fields are zero up to the 128-byte total.
  h.resize(128, 0);
  return h;
}

TEST(ScreenshotHeader, MatchesTheWrittenLayoutByteForByte) {
  const std::vector<std::uint8_t> dxt1 = ExpectedDxt1Header();
  // The wide DXT1 and the square screenshot get one identical header.
  for (const ScreenshotKind kind : {ScreenshotKind::kDxt1Wide, ScreenshotKind::kDxtSquare}) {
    SCOPED_TRACE(::testing::PrintToString(kind));
    const DdsHeader header = ScreenshotHeader(kind);
    EXPECT_EQ(std::vector<std::uint8_t>(header.begin(), header.end()), dxt1);
  }
  std::vector<std::uint8_t> dxt3 = dxt1;
  dxt3[10] = 0x02;                                // flags without the linear size
  dxt3[20] = dxt3[21] = dxt3[22] = dxt3[23] = 0;  // linear size 0
  // Byte 87 is the last FourCC letter, which turns "DXT1" into "DXT3".
  dxt3[87] = '3';
  const DdsHeader header = ScreenshotHeader(ScreenshotKind::kDxt3Wide);
  EXPECT_EQ(std::vector<std::uint8_t>(header.begin(), header.end()), dxt3);
}

TEST(DxtSizes, ChainsOfTenLevelsHoldTheCopiedByteCounts) {
  std::size_t dxt1 = 0;
  std::size_t dxt3 = 0;
  // 512×256 halves to 1×1 in ten levels. The DXT1 sum is 65536 + 16384 + 4096 + 1024 + 256 + 64 +
  // 16 + 8 + 8 + 8 = 87400, because each of the last three levels still needs one whole 8-byte
  // block.
  for (int level = 0, width = 512, height = 256; level < FullMipCount(512, 256); ++level) {
    dxt1 += DxtLevelBytes(DxtFormat::kDxt1, width, height);
    dxt3 += DxtLevelBytes(DxtFormat::kDxt3, width, height);
    // Clamping at 1 keeps a side that has reached one pixel at 1 while the other side still
    // halves.
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  EXPECT_EQ(FullMipCount(512, 256), 10);
  // The byte counts a screenshot's chain holds in a package, not a figure the code computes.
  EXPECT_EQ(dxt1, 87400u);
  EXPECT_EQ(dxt3, 174800u);
  EXPECT_EQ(kDxt1ChainBytes, 87400u);
  EXPECT_EQ(kDxt3ChainBytes, 174800u);
}

// The header announces a full mip chain, but only data_bytes of 0x55 filler follow. This shows the
// parser needs only the top level to be present.
std::vector<std::uint8_t> File(DxtFormat format, int width, int height, std::size_t data_bytes) {
  const DdsHeader header = MakeDdsHeader(format, width, height, FullMipCount(width, height));
  std::vector<std::uint8_t> file(header.size() + data_bytes, 0x55);
  std::copy(header.begin(), header.end(), file.begin());
  return file;
}

TEST(ParseDds, ReadsWellFormedFilesOfEitherFormatAndAnySize) {
  struct Case {
    DxtFormat format;
    int width, height;
    std::size_t top_bytes;
  } cases[] = {
      {DxtFormat::kDxt1, 512, 256, 65536},
      {DxtFormat::kDxt3, 512, 256, 131072},
      {DxtFormat::kDxt1, 5, 3, 16},  // partial blocks still take whole ones
      {DxtFormat::kDxt3, 1, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<std::uint8_t> file = File(c.format, c.width, c.height, c.top_bytes);
    const auto dds = ParseDds(file);
    ASSERT_TRUE(dds);
    EXPECT_EQ(dds->format, c.format);
    EXPECT_EQ(dds->width, c.width);
    EXPECT_EQ(dds->height, c.height);
    // Pointer equality shows that top_level views the input buffer right after the header instead
    // of copying it.
    EXPECT_EQ(dds->top_level.data(), file.data() + kDdsHeaderSize);
    EXPECT_EQ(dds->top_level.size(), c.top_bytes);
  }
}

TEST(ParseDds, RefusesDamagedOrForeignFiles) {
  // An 8×8 DXT1 top level is 2×2 blocks of 8 bytes, which is 32 bytes. Each case below breaks
  // exactly one thing about this file.
  const std::vector<std::uint8_t> good = File(DxtFormat::kDxt1, 8, 8, 32);
  // Each call copies the good file and changes one byte, so the cases never affect each other.
  auto with = [&](std::size_t offset, std::uint8_t value) {
    auto file = good;
    file[offset] = value;
    return file;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
      {"top level one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"wrong magic", with(0, 'X')},
      {"wrong header size", with(4, 123)},
      {"wrong pixel format size", with(76, 31)},
      {"no FourCC flag", with(80, 0)},
      {"DXT5", with(87, '5')},
      {"zero height", with(12, 0)},
      {"absurd width", with(19, 0x7F)},
      {"claims a larger picture than it holds", with(16, 64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ParseDds(c.file));
  }
}

}  // namespace
}  // namespace korvane
