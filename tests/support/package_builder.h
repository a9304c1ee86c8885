#pragma once

#include <QImage>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/map_scan.h"
#include "analysis/package_buffer.h"

// Map packages laid out byte by byte for tests, samples and benchmarks.
//
// A package is built front to back: the header (its fifth byte is the version byte), then
// whatever the caller adds. Positions are 1-based, as the scan reports them: every call that
// places something returns where it went. Example:
//
//   PackageBuilder builder(127);
//   builder.Filler(500);
//   const MapInfoPlaced info =
//       builder.MapInfo(MapInfoBlock("DM-Foo", "Me", "Track", "XGame.xDeathMatch"));
//   builder.Filler(1000);
//   const ScreenshotPlaced shot =
//       builder.Screenshot(ScreenshotLayout(ScreenshotKind::kDxt1Wide, 1));
//   // ScanMapPackage finds title "DM-Foo" and offsets {shot.data_start} with kDxt1Wide.
//   std::string path = builder.WriteFile(folder, "DM-Foo.ut2");
namespace korvane::fixtures {

// The byte patterns the locator looks for.
inline constexpr std::uint8_t kSizeMark64K[] = {0x40, 0x80, 0x08};
inline constexpr std::uint8_t kSizeMark128K[] = {0x00, 0x40, 0x80, 0x10};
inline constexpr std::uint8_t kSizeMark512K[] = {0x40, 0x80, 0x40};
inline constexpr std::uint8_t kSizeMark256K[] = {0x40, 0x80, 0x20};
inline constexpr std::uint8_t kEndMarkWide[] = {0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
inline constexpr std::uint8_t kEndMarkSquare[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01};
inline constexpr std::uint8_t kEndMark1x1[] = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};

// The level properties block the info scan reads: an anchor (eight 0xFF bytes, the test byte
// 22 bytes on), the title 24 bytes after the anchor and its zero byte, three bytes, the author
// and its zero byte, four bytes, then (when music is set) a marker byte, one byte, a length byte,
// the music name and its zero byte and five bytes, then the class name and its zero byte.
struct MapInfoBlock {
  MapInfoBlock() = default;
  MapInfoBlock(std::string title_text, std::string author_text, std::string music_name = {},
               std::string class_name = "XGame.xDeathMatch")
      : title(std::move(title_text)),
        author(std::move(author_text)),
        music(std::move(music_name)),
        game_class(std::move(class_name)) {}

  std::uint8_t anchor_test_byte = ']';
  std::string title = "DM-Sample";
  std::string author = "Nobody";
  std::string music;                             // empty: no music entry
  std::string game_class = "XGame.xDeathMatch";  // empty: no class name (and no zero byte)
  std::uint8_t music_marker = 93;
};

struct MapInfoPlaced {
  std::int32_t anchor = 0;       // the first 0xFF
  std::int32_t title_start = 0;  // anchor + 24
  std::int32_t title_zero = 0;   // the title's zero byte: where the screenshot search starts
  std::int32_t class_name = 0;   // the class name's first byte, 0 when there is none
};

// Which end mark closes a screenshot placed with an explicit distance.
enum class EndMark { kWide, kSquare, k1x1, kSizeMark128K };

struct EndMarkAt {
  EndMark mark = EndMark::kWide;
  std::int32_t distance = 0;  // from the size mark's first byte to the end mark's first byte
};

// One screenshot as a map package stores a texture: for each mip level a 32-bit skip offset
// (the file offset after the level's data), the compact size (for the top level 40 80 08,
// 40 80 10, 40 80 20 or 40 80 40), the data, then width, height (32-bit) and their bit counts.
//
// Top levels by kind: kDxt1Wide DXT1 512 x 256 (65536 bytes; with the chain 87400 bytes of
// data in all, and the 1 x 1 end mark 87544 bytes after the size mark); kDxt3Wide DXT3
// 512 x 256 (131072; the chain puts the 1 x 1 end mark 174946 after the 00 of 00 40 80 10);
// kDxtSquare DXT3 256 x 256 (65536, followed by 00 01 00 00 00 01 00 00); kRawWide 512 x 256
// raw (524288); kRawSquare 256 x 256 raw (262144).
struct ScreenshotLayout {
  explicit ScreenshotLayout(ScreenshotKind screenshot_kind = ScreenshotKind::kDxt1Wide,
                            int picture_number = 0)
      : kind(screenshot_kind), number(picture_number) {}

  ScreenshotKind kind = ScreenshotKind::kDxt1Wide;
  int number = 0;  // picture drawn by MakePicture when `picture` is null
  QImage picture;  // drawn at the kind's size when given (it is scaled to fit)
  bool mip_chain = true;
  // The byte just before 40 80 (the high byte of the skip offset); unset: the real one.
  std::optional<std::uint8_t> byte_before;
  // Unset: the layout above. Set: the size mark, as much top-level data as fits, filler up to
  // the distance, the end mark, and nothing else of the texture (std::invalid_argument when
  // the distance is shorter than the size mark).
  std::optional<EndMarkAt> end_mark;
};

struct ScreenshotPlaced {
  std::int32_t mark = 0;                // first byte of the size mark (the 00 of 00 40 80 10)
  std::int32_t data_start = 0;          // what the locator records
  std::vector<std::uint8_t> top_level;  // the picture's top-level data as written
};

class PackageBuilder {
 public:
  // The header: the package magic, then `version_byte` at position 5 (127 for the 2004 game,
  // 120 to 125 for the 2003 one), the rest of the version and the licensee number.
  explicit PackageBuilder(std::uint8_t version_byte = 127);

  // 1-based position of the next byte to be written.
  std::int32_t NextPosition() const;

  // 'a' to 'z' over and over: no zero byte, no 0xFF, no part of a mark, no anchor test byte.
  void Filler(std::size_t count);
  // Noise from a fixed seed, as texture data looks; marks may appear in it by chance.
  void RandomFiller(std::size_t count, std::uint32_t seed);
  // Writes bytes as they are; returns the position of the first one.
  std::int32_t Bytes(std::span<const std::uint8_t> bytes);
  std::int32_t Bytes(std::initializer_list<std::uint8_t> bytes);
  std::int32_t Text(const std::string& text);  // without a zero byte
  std::int32_t Repeat(std::uint8_t value, std::size_t count);

  // Eight 0xFF bytes, 14 filler bytes, the test byte (anchor + 22), one byte.
  std::int32_t Anchor(std::uint8_t test_byte);
  MapInfoPlaced MapInfo(const MapInfoBlock& block);
  ScreenshotPlaced Screenshot(const ScreenshotLayout& layout);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  PackageBuffer Buffer() const { return PackageBuffer::FromBytes(bytes_); }
  // Writes the package to folder/name and returns that path (folder may end in "/" or not).
  std::string WriteFile(const std::string& folder, const std::string& name) const;

 private:
  void Int32(std::int32_t value);
  void Level(const std::vector<std::uint8_t>& data, int width, int height,
             std::optional<std::uint8_t> byte_before);
  void ExplicitEnd(const ScreenshotLayout& layout, std::int32_t mark,
                   const std::vector<std::uint8_t>& top_level);

  std::vector<std::uint8_t> bytes_;
  std::size_t filler_phase_ = 0;
};

// The package compact-index encoding of a count (65536 gives 40 80 08).
std::vector<std::uint8_t> CompactIndex(std::int32_t value);

// Picture size of a screenshot kind: 512 x 256 or 256 x 256.
QSize ScreenshotSize(ScreenshotKind kind);
// The Format a texture's tags give a screenshot of the kind: DXT1 (3), DXT3 (7: the square DXT
// kind is DXT3 at 256 x 256) or RGBA8 (5).
std::uint8_t ScreenshotTextureFormat(ScreenshotKind kind);

// A whole package in one call: header, filler, the info block, then `screenshot_count`
// screenshots of `kind` with filler between them (pictures numbered from `first_number`).
struct SamplePackage {
  std::uint8_t version_byte = 127;
  MapInfoBlock info;
  ScreenshotKind kind = ScreenshotKind::kDxt1Wide;
  int screenshot_count = 0;
  int first_number = 1;
  std::size_t filler = 2048;  // before the info block and between the screenshots
};

struct BuiltPackage {
  std::vector<std::uint8_t> bytes;
  MapInfoPlaced info;
  std::vector<ScreenshotPlaced> screenshots;
  std::vector<std::int32_t> Offsets() const;
};

BuiltPackage BuildSamplePackage(const SamplePackage& sample);

}  // namespace korvane::fixtures
