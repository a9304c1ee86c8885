// Writes a folder of sample map packages, built byte by byte, for trying the viewer and the
// command line without any game installed. The same bytes every run.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/map_scan.h"
#include "support/package_builder.h"

namespace {

using korvane::ScreenshotKindCode;
using korvane::fixtures::MapInfoBlock;
using korvane::fixtures::PackageBuilder;
using korvane::fixtures::ScreenshotSpec;

struct Sample {
  const char* file_name;
  std::uint8_t version_byte;
  const char* title;
  const char* author;
  const char* music;
  const char* game_class;
  ScreenshotKindCode kind;
  int screenshots;
  const char* expected_game;
};

const Sample kSamples[] = {
    {"DM-KorvaneSunrise.ut2", 127, "Korvane Sunrise", "Ilse Marrow", "KR-Sunrise",
     "XGame.xDeathMatch", korvane::kDxt1Wide, 4, "DeathMatch"},
    {"CTF-GlassHarbor.ut2", 127, "Glass Harbor", "Oren Vale", "KR-Tidewater", "XGame.xCTFGame",
     korvane::kDxt3Wide, 2, "CTFGame"},
    {"BR-CopperField.ut2", 127, "Copper Field", "Nadia Quill", "KR-Anvil", "XGame.xBombingRun",
     korvane::kRawWide, 2, "BombingRun"},
    {"DOM-TwinPeaks.ut2", 127, "Twin Peaks", "Bram Oakes", "KR-Highlands", "XGame.xDoubleDom",
     korvane::kRawSquare, 2, "DoubleDom"},
    {"AS-Stormgate.ut2", 127, "Stormgate", "Tove Lind", "KR-Siege", "UT2k4Assault.ASGameInfo",
     korvane::kDxtSquare, 2, "Assault"},
    {"ONS-Dustbowl.ut2", 127, "Dustbowl", "Cato Reyes", "KR-Dunes", "Onslaught.ONSOnslaughtGame",
     korvane::kNoScreenshot, 0, "Onslaught"},
    {"DM-OldTimer.ut2", 122, "Old Timer", "Ilse Marrow", "KR-Clockwork", "XGame.xDeathMatch",
     korvane::kDxt1Wide, 1, "DeathMatch"},
};

// Lays out one package: package-like noise, the level's info block, then the screenshots.
PackageBuilder Build(const Sample& sample, int first_number) {
  PackageBuilder builder(sample.version_byte);
  builder.RandomFiller(24000, static_cast<std::uint32_t>(first_number) * 7919u + 1u);
  builder.Filler(500);
  builder.MapInfo(MapInfoBlock(sample.title, sample.author, sample.music, sample.game_class));
  builder.Filler(3000);
  for (int i = 0; i < sample.screenshots; ++i) {
    builder.Screenshot(ScreenshotSpec(sample.kind, first_number + i));
    builder.Filler(1500);
  }
  builder.RandomFiller(8000, static_cast<std::uint32_t>(first_number) + 99u);
  return builder;
}

// The samples are for trying things out; one that does not scan as meant would mislead.
bool ScansAsMeant(const Sample& sample, const PackageBuilder& builder) {
  const korvane::MapScan scan =
      korvane::ScanMapPackage(builder.Buffer(), sample.file_name, korvane::SilentObserver());
  return scan.title == sample.title && scan.author == sample.author && scan.music == sample.music &&
         scan.game == sample.expected_game && scan.screenshot_kind == sample.kind &&
         scan.screenshot_offsets.size() == static_cast<std::size_t>(sample.screenshots);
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
    const PackageBuilder builder = Build(sample, first_number);
    first_number += sample.screenshots;
    if (!ScansAsMeant(sample, builder)) {
      std::fprintf(stderr, "make_samples: %s does not scan as meant\n", sample.file_name);
      return 1;
    }
    try {
      const std::string path = builder.WriteFile(folder, sample.file_name);
      std::printf("%s (%zu bytes)\n", path.c_str(), builder.bytes().size());
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "make_samples: %s\n", failure.what());
      return 1;
    }
  }
  return 0;
}
