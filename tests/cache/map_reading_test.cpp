#include "cache/map_reading.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "cache/export_map.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "convert/picture_compare.h"
#include "package/texture_decode.h"
#include "platform/folder_path.h"
#include "support/package_builder.h"
#include "support/sample_maps.h"
#include "support/table_package_builder.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

using enum ScreenshotKind;
using fixtures::MipLevel;
using fixtures::TextureLayout;
using testing::Bytes;

struct Level {
  std::string title = "Untitled";
  std::string author = "KrowNET";
  std::string game_type = "XGame.xCTFGame";
  std::string song = "KR-Tide";
  std::vector<TextureLayout> screenshots;
  std::vector<std::uint8_t> palette;  // R, G, B, A entries for the P8 screenshots
};

// A level whose tables say one thing while the byte patterns in front of them say another: the
// scan finds a title, author and music there, and a square DXT screenshot of noise.
std::vector<std::uint8_t> LevelPackage(const Level& level) {
  fixtures::PackageBuilder decoys(128);
  decoys.Filler(500);
  decoys.MapInfo(
      fixtures::MapInfoBlock("Decoy title", "G ] ]&%in,new", "Decoy music", "XGame.xDeathMatch"));
  decoys.Filler(2000);
  decoys.Screenshot(fixtures::ScreenshotLayout(kDxtSquare, 3));
  decoys.Filler(2000);

  fixtures::TablePackageBuilder tables(128);
  tables.StartFrom(decoys.bytes());
  const std::int32_t group = tables.Group("Shots");
  const std::int32_t palette = level.palette.empty() ? 0 : tables.Palette("Pal", level.palette);
  std::vector<std::int32_t> shots;
  for (TextureLayout texture : level.screenshots) {
    if (texture.format == package::kFormatP8) texture.palette = palette;
    shots.push_back(tables.Texture("Shot" + std::to_string(shots.size() + 1), group, texture));
  }
  fixtures::PropertyWriter summary = tables.Properties();
  if (!level.title.empty()) summary.Str("Title", level.title);
  if (!level.author.empty()) summary.Str("Author", level.author);
  if (!shots.empty()) summary.Object("Screenshot", tables.MaterialSequence("Seq", group, shots));
  tables.LevelSummary(summary.Finish());
  fixtures::PropertyWriter info = tables.Properties();
  if (!level.game_type.empty()) info.Str("DefaultGameType", level.game_type);
  if (!level.song.empty()) info.Str("Song", level.song);
  tables.LevelInfo(info.Finish());
  return tables.Build();
}

// Pixels that tell their place: a different colour every few pixels, 4 bytes each.
std::vector<std::uint8_t> Gradient(int width, int height) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 255 / width),
                               static_cast<std::uint8_t>(y * 255 / height),
                               static_cast<std::uint8_t>((x + y) % 7 * 30), 255});
    }
  }
  return rgba;
}

// A texture of one mip in `format` whose data is `data`.
TextureLayout Texture(std::uint8_t format, int width, int height, std::vector<std::uint8_t> data) {
  TextureLayout texture;
  texture.format = format;
  texture.mips = {MipLevel{width, height, std::move(data)}};
  return texture;
}

// DXT1 data of a picture, as an editor would have stored it.
std::vector<std::uint8_t> Dxt1Of(int width, int height) {
  QImage picture(width, height, QImage::Format_RGBA8888);
  const std::vector<std::uint8_t> rgba = Gradient(width, height);
  std::copy(rgba.begin(), rgba.end(), picture.bits());
  const std::vector<std::uint8_t> dds = EncodeDxt1Dds(FromQImage(picture));
  const auto top = dds.begin() + kDdsHeaderSize;
  return {top, top + static_cast<std::ptrdiff_t>(DxtLevelBytes(DxtFormat::kDxt1, width, height))};
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MapReadingTest : public testing::CacheFolderTest {
 protected:
  ExportResult Export(const std::vector<std::uint8_t>& bytes, MapReader reader,
                      const std::string& name = "DM-Abc.ut2") {
    testing::WriteBytes(packages_.path().toStdString() + "/" + name, bytes);
    return ExportMap(name, packages_.path().toStdString(), canvas_, context(),
                     EarlierFiles::kRemove, reader);
  }

  QTemporaryDir packages_;
  Image canvas_ = MakeCanvas();
};

TEST_F(MapReadingTest, TheTablesDecideWhereTheScanGuessesWrong) {
  Level level;
  level.screenshots = {Texture(package::kFormatDxt1, 512, 256, Dxt1Of(512, 256))};
  const std::vector<std::uint8_t> bytes = LevelPackage(level);

  const MapReading tables =
      ReadMap(PackageBuffer::FromBytes(bytes), "DM-Abc.ut2", SilentObserver());
  EXPECT_TRUE(tables.from_tables);
  EXPECT_EQ(tables.scan.title, "Untitled");
  EXPECT_EQ(tables.scan.author, "KrowNET");
  EXPECT_EQ(tables.scan.game, "CTFGame");
  EXPECT_EQ(tables.scan.music, "KR-Tide");
  ASSERT_EQ(tables.screenshots.size(), 1u);
  EXPECT_EQ(tables.screenshots[0].kind, kDxt1Wide);
  EXPECT_EQ(tables.screenshots[0].format, "DXT1 512x256");
  EXPECT_FALSE(tables.screenshots[0].converted());

  // The same package as the scan alone reads it: the decoys.
  const MapReading scan = ReadMap(PackageBuffer::FromBytes(bytes), "DM-Abc.ut2", SilentObserver(),
                                  MapReader::kScanOnly);
  EXPECT_FALSE(scan.from_tables);
  EXPECT_EQ(scan.scan.title, "Decoy title");

  const ExportResult result = Export(bytes, MapReader::kTablesFirst);
  EXPECT_FALSE(result.failure) << result.failure->Text();
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.dds"}));
  EXPECT_EQ(Read("DM-Abc.inf"), Bytes("Untitled\r\nKrowNET\r\nCTFGame\r\nKR-Tide\r\n\r\n"));
  const std::vector<std::uint8_t> file = Read("DM-Abc_0.dds");
  const std::int64_t start = tables.screenshots[0].start;
  ASSERT_GE(file.size(), kDdsHeaderSize + 65536);
  EXPECT_TRUE(std::equal(file.begin() + kDdsHeaderSize, file.begin() + kDdsHeaderSize + 65536,
                         bytes.begin() + (start - 1)));
}

TEST_F(MapReadingTest, ALevelWithoutScreenshotsShowsNoPictureThoughItHoldsDxtLookingData) {
  const ExportResult result = Export(LevelPackage(Level{}), MapReader::kTablesFirst);
  EXPECT_FALSE(result.failure) << result.failure->Text();
  EXPECT_EQ(result.files, (std::vector<std::string>{"DM-Abc.source", "DM-Abc.inf"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source"}));
}

TEST_F(MapReadingTest, FieldsTheTablesLeaveEmptyAreTheScans) {
  Level level;
  level.title.clear();
  level.song.clear();
  level.game_type.clear();
  const MapReading reading =
      ReadMap(PackageBuffer::FromBytes(LevelPackage(level)), "CTF-Abc.ut2", SilentObserver());
  EXPECT_TRUE(reading.from_tables);
  EXPECT_EQ(reading.scan.title, "Decoy title");
  EXPECT_EQ(reading.scan.author, "KrowNET");
  EXPECT_EQ(reading.scan.game, "DeathMatch");
  EXPECT_EQ(reading.scan.music, "Decoy music");
}

TEST_F(MapReadingTest, TablesThatCannotBeReadLeaveTheScansAnswerUnchanged) {
  Level level;
  level.screenshots = {Texture(package::kFormatDxt1, 512, 256, Dxt1Of(512, 256))};
  std::vector<std::uint8_t> damaged = LevelPackage(level);
  fixtures::PutI32(damaged, fixtures::kNameOffsetAt, 0x7FFFFFF0);

  const MapReading reading =
      ReadMap(PackageBuffer::FromBytes(damaged), "DM-Abc.ut2", SilentObserver());
  const MapReading scan = ReadMap(PackageBuffer::FromBytes(damaged), "DM-Abc.ut2", SilentObserver(),
                                  MapReader::kScanOnly);
  EXPECT_FALSE(reading.from_tables);
  EXPECT_EQ(reading.scan.title, scan.scan.title);
  EXPECT_EQ(reading.scan.author, scan.scan.author);
  EXPECT_EQ(reading.scan.screenshot_kind, scan.scan.screenshot_kind);
  EXPECT_EQ(reading.scan.screenshot_offsets, scan.scan.screenshot_offsets);
}

TEST_F(MapReadingTest, PicturesOfOtherFormatsAndSizesBecomeWideDxt1) {
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) {
    palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i / 2), 255});
  }
  std::vector<std::uint8_t> indices(256 * 256);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i / 1024);
  struct Case {
    const char* format;
    TextureLayout texture;
  } cases[] = {
      {"DXT1 256x256", Texture(package::kFormatDxt1, 256, 256, Dxt1Of(256, 256))},
      {"DXT1 1024x512", Texture(package::kFormatDxt1, 1024, 512, Dxt1Of(1024, 512))},
      {"RGBA8 128x64", Texture(package::kFormatRgba8, 128, 64, Gradient(128, 64))},
      {"P8 256x256", Texture(package::kFormatP8, 256, 256, indices)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    for (const std::string& name : Files()) RemoveIgnoringCase(folder_ + name);
    Level level;
    level.screenshots = {c.texture};
    level.palette = palette;
    const std::vector<std::uint8_t> bytes = LevelPackage(level);
    const MapReading reading =
        ReadMap(PackageBuffer::FromBytes(bytes), "DM-Abc.ut2", SilentObserver());
    ASSERT_EQ(reading.screenshots.size(), 1u);
    EXPECT_EQ(reading.screenshots[0].format, c.format);
    EXPECT_TRUE(reading.screenshots[0].converted());

    const ExportResult result = Export(bytes, MapReader::kTablesFirst);
    EXPECT_FALSE(result.failure) << result.failure->Text();
    EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.DDS"}));
    const std::vector<std::uint8_t> file = Read("DM-Abc_0.DDS");
    const std::optional<DdsImage> dds = ParseDds(file);
    ASSERT_TRUE(dds.has_value());
    const QImage shown = ToQImage(DecodeDxt(*dds));
    ASSERT_EQ(shown.size(), QSize(512, 256));
    // What the window shows is the picture drawn at 512 x 256, give or take the encoding (the
    // blue stripes every 7 pixels are hard on any DXT1 fit: the default fit's mean error is
    // about 3.1 on the DXT1 1024x512 one).
    package::Palette colours{};
    std::copy(palette.begin(), palette.end(), colours.begin());
    const package::Picture decoded =
        package::DecodeLevel(c.texture.format, c.texture.mips[0].width, c.texture.mips[0].height,
                             c.texture.mips[0].data, &colours);
    const std::vector<std::uint8_t> raw = RawWidePixels(decoded);
    QImage expected(512, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 512; ++x) {
        const std::uint8_t* p = raw.data() + (y * 512 + x) * 4;
        expected.setPixel(x, y, qRgb(p[2], p[1], p[0]));
      }
    }
    EXPECT_LT(ComparePictures(FromQImage(shown), FromQImage(expected)).mean, 3.5);
  }
}

TEST(RawWidePixelsTest, PicturesAreDrawnAt512By256) {
  const auto picture = [](int width, int height) {
    return package::Picture{width, height, Gradient(width, height)};
  };
  const auto rgb_at = [](const std::vector<std::uint8_t>& raw, int x, int y) {
    const std::uint8_t* p = raw.data() + (y * 512 + x) * 4;
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  const auto source_at = [](const package::Picture& p, int x, int y) {
    const std::uint8_t* s = p.rgba.data() + (y * p.width + x) * 4;
    return std::array<int, 3>{s[0], s[1], s[2]};
  };
  const package::Picture wide = picture(512, 256);
  const package::Picture square = picture(256, 256);
  const package::Picture large = picture(1024, 512);
  for (const auto& [x, y] : {std::pair{0, 0}, {511, 255}, {300, 17}, {1, 200}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(rgb_at(RawWidePixels(wide), x, y), source_at(wide, x, y));
    EXPECT_EQ(rgb_at(RawWidePixels(square), x, y), source_at(square, x / 2, y));
    std::array<int, 3> mean{};
    for (int c = 0; c < 3; ++c) {
      int sum = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) sum += source_at(large, 2 * x + dx, 2 * y + dy)[c];
      }
      mean[c] = (sum + 2) / 4;
    }
    EXPECT_EQ(rgb_at(RawWidePixels(large), x, y), mean);
  }
}

// The sample maps hold screenshots of every kind where the tables say they are: read either
// way, the cache gets the same files, byte for byte.
TEST_F(MapReadingTest, SampleMapsGiveTheScansFilesByteForByte) {
  QTemporaryDir samples;
  ASSERT_EQ(fixtures::WriteSampleMaps(samples.path()), "");
  QTemporaryDir scanned;
  for (const QString& name : QDir(samples.path()).entryList({"*.ut2"})) {
    SCOPED_TRACE(name.toStdString());
    const std::string map = name.toStdString();
    for (const std::string& file : Files()) RemoveIgnoringCase(folder_ + file);
    const std::string folder = samples.path().toStdString();
    ConvertContext scan_context = context();
    scan_context.cache_folder = FolderPath(scanned.path().toStdString());
    const ExportResult by_scan =
        ExportMap(map, folder, canvas_, scan_context, EarlierFiles::kRemove, MapReader::kScanOnly);
    const ExportResult by_tables =
        ExportMap(map, folder, canvas_, context(), EarlierFiles::kRemove, MapReader::kTablesFirst);
    ASSERT_TRUE(!by_scan.failure && !by_tables.failure);
    EXPECT_EQ(by_tables.files, by_scan.files);
    for (const std::string& file : by_scan.files) {
      EXPECT_EQ(Read(file), ReadFile(scan_context.cache_folder + file)) << file;
    }
  }
}

}  // namespace
}  // namespace korvane
