// Writes a folder of sample map packages, built byte by byte, for trying the viewer and the
// command line without any game installed. The same bytes every run.
//
// Each package also carries real tables: the screenshots are texture exports (their tags sit
// in the filler just before the mips the scan finds), and a LevelSummary, a LevelInfo and a
// MaterialSequence over the textures follow the scanned bytes, so the table reader has a real
// level to show while the scan sees what it always saw.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/map_scan.h"
#include "package/byte_source.h"
#include "package/package_summary.h"
#include "support/package_builder.h"
#include "support/table_package_builder.h"

namespace {

using korvane::ScreenshotKind;
using korvane::fixtures::MapInfoBlock;
using korvane::fixtures::PackageBuilder;
using korvane::fixtures::ScreenshotLayout;
using korvane::fixtures::TablePackageBuilder;

struct Sample {
  const char* file_name;
  std::uint8_t version_byte;
  const char* title;
  const char* author;
  const char* music;
  const char* game_class;
  ScreenshotKind kind;
  int screenshots;
  const char* expected_game;
  const char* description;
  int players_min;
  int players_max;
};

const Sample kSamples[] = {
    {"DM-KorvaneSunrise.ut2", 127, "Korvane Sunrise", "Ilse Marrow", "KR-Sunrise",
     "XGame.xDeathMatch", korvane::ScreenshotKind::kDxt1Wide, 4, "DeathMatch",
     "Dawn over the old quarry", 4, 8},
    {"CTF-GlassHarbor.ut2", 127, "Glass Harbor", "Oren Vale", "KR-Tidewater", "XGame.xCTFGame",
     korvane::ScreenshotKind::kDxt3Wide, 2, "CTFGame", "Two bases, one bay", 6, 12},
    {"BR-CopperField.ut2", 127, "Copper Field", "Nadia Quill", "KR-Anvil", "XGame.xBombingRun",
     korvane::ScreenshotKind::kRawWide, 2, "BombingRun", "", 8, 16},
    {"DOM-TwinPeaks.ut2", 127, "Twin Peaks", "Bram Oakes", "KR-Highlands", "XGame.xDoubleDom",
     korvane::ScreenshotKind::kRawSquare, 2, "DoubleDom", "Hold both summits", 4, 10},
    {"AS-Stormgate.ut2", 127, "Stormgate", "Tove Lind", "KR-Siege", "UT2k4Assault.ASGameInfo",
     korvane::ScreenshotKind::kDxtSquare, 2, "Assault", "Breach the gate before the storm", 10, 20},
    {"ONS-Dustbowl.ut2", 127, "Dustbowl", "Cato Reyes", "KR-Dunes", "Onslaught.ONSOnslaughtGame",
     korvane::ScreenshotKind::kNone, 0, "Onslaught", "", 0, 0},
    {"DM-OldTimer.ut2", 122, "Old Timer", "Ilse Marrow", "KR-Clockwork", "XGame.xDeathMatch",
     korvane::ScreenshotKind::kDxt1Wide, 1, "DeathMatch", "Gears turn under the floor", 2, 4},
};

// Lays out one package: package-like noise, the level's info block, then the screenshots,
// each led by its texture tags; then the level objects and the tables.
std::vector<std::uint8_t> Build(const Sample& sample, int first_number) {
  PackageBuilder builder(sample.version_byte);
  TablePackageBuilder tables(sample.version_byte, 29);
  builder.RandomFiller(24000, static_cast<std::uint32_t>(first_number) * 7919u + 1u);
  builder.Filler(500);
  builder.MapInfo(MapInfoBlock(sample.title, sample.author, sample.music, sample.game_class));
  const std::int32_t group = tables.Group("Sequence");
  std::vector<std::int32_t> shots;
  std::size_t gap = 3000;
  for (int i = 0; i < sample.screenshots; ++i) {
    korvane::fixtures::TextureLayout texture_layout;
    texture_layout.format = korvane::fixtures::ScreenshotTextureFormat(sample.kind);
    const QSize size = korvane::fixtures::ScreenshotSize(sample.kind);
    texture_layout.mips = {{size.width(), size.height(), {}}};
    const std::vector<std::uint8_t> tags = tables.TextureProperties(texture_layout);
    builder.Filler(gap - tags.size());
    const std::size_t start = builder.bytes().size();
    builder.Bytes(tags);
    builder.Screenshot(ScreenshotLayout(sample.kind, first_number + i));
    shots.push_back(tables.Export(tables.EngineClass("Texture"), group,
                                  "Shot" + std::to_string(i + 1), 0x000F0004, start,
                                  builder.bytes().size() - start));
    gap = 1500;
  }
  builder.Filler(gap);
  builder.RandomFiller(8000, static_cast<std::uint32_t>(first_number) + 99u);

  tables.StartFrom(builder.bytes());
  korvane::fixtures::PropertyWriter summary = tables.Properties();
  summary.Str("Title", sample.title).Str("Author", sample.author);
  if (*sample.description != '\0') summary.Str("Description", sample.description);
  if (sample.players_min != 0) summary.Int("IdealPlayerCountMin", sample.players_min);
  if (sample.players_max != 0) summary.Int("IdealPlayerCountMax", sample.players_max);
  if (!shots.empty()) {
    summary.Object("Screenshot", tables.MaterialSequence("SequenceShots", group, shots));
  }
  tables.LevelSummary(summary.Finish());
  tables.LevelInfo(tables.Properties()
                       .Str("Title", sample.title)
                       .Str("Author", sample.author)
                       .Str("DefaultGameType", sample.game_class)
                       .Str("Song", sample.music)
                       .Finish());
  return tables.Build();
}

// The samples are for trying things out; one that does not read as meant would mislead.
bool ScansAsMeant(const Sample& sample, const std::vector<std::uint8_t>& bytes) {
  const korvane::MapScan scan = korvane::ScanMapPackage(
      korvane::PackageBuffer::FromBytes(bytes), sample.file_name, korvane::SilentObserver());
  return scan.title == sample.title && scan.author == sample.author && scan.music == sample.music &&
         scan.game == sample.expected_game && scan.screenshot_kind == sample.kind &&
         scan.screenshot_offsets.size() == static_cast<std::size_t>(sample.screenshots);
}

bool ReadsAsMeant(const Sample& sample, const std::vector<std::uint8_t>& bytes) {
  korvane::package::MemoryByteSource source(bytes);
  const korvane::package::PackageSummary summary = korvane::package::ReadPackageSummary(source);
  bool pictures = summary.screenshots.size() == static_cast<std::size_t>(sample.screenshots);
  for (const auto& shot : summary.screenshots) pictures = pictures && shot.picture.has_value();
  return summary.errors.empty() && pictures && summary.title == sample.title &&
         summary.author == sample.author && summary.music == sample.music &&
         summary.game_type == sample.game_class && summary.players_max == sample.players_max;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_samples OUTDIR\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_samples: cannot create %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return 1;
  }
  int first_number = 1;
  for (const Sample& sample : kSamples) {
    const std::vector<std::uint8_t> bytes = Build(sample, first_number);
    first_number += sample.screenshots;
    if (!ScansAsMeant(sample, bytes) || !ReadsAsMeant(sample, bytes)) {
      std::fprintf(stderr, "make_samples: %s does not read as meant\n", sample.file_name);
      return 1;
    }
    const std::string path = (std::filesystem::path(folder) / sample.file_name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
  }
  return 0;
}
