// Exporting a map into the cache, for each screenshot kind, beside reading the same 20 MB
// package whole (what every export must do first), loading and scanning it, and encoding the
// pictures it re-encodes. And DXT1 encoding of a 512 x 256 picture on one and two threads,
// beside decoding it (the fits side by side: dxt1_encoder_bench.cpp).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "analysis/map_scan.h"
#include "analysis/package_buffer.h"
#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "convert/bitmap_file.h"
#include "convert/canvas.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "convert/dxt_screenshot.h"
#include "convert/raw_screenshot.h"
#include "spread_package.h"
#include "support/pictures.h"
#include "viewer/image_bridge.h"

namespace {

using korvane::ScreenshotKind;
namespace fixtures = korvane::fixtures;

const std::string& BenchFolder() {
  static QTemporaryDir dir;
  static const std::string path = dir.path().toStdString() + "/";
  return path;
}

using korvane::bench::ShotPictures;

std::string PackageName(ScreenshotKind kind, int count, ShotPictures pictures) {
  return std::string(pictures == ShotPictures::kTextured ? "DM-Textured" : "DM-Bench") +
         std::to_string(korvane::ScreenshotKindNumber(kind)) + "x" + std::to_string(count) + ".ut2";
}

const std::string& Package(ScreenshotKind kind, int count,
                           ShotPictures pictures = ShotPictures::kDrawn) {
  static std::map<std::tuple<ScreenshotKind, int, ShotPictures>, std::string> made;
  auto& path = made[{kind, count, pictures}];
  if (path.empty()) {
    path = korvane::bench::WriteSpreadPackage(BenchFolder(), PackageName(kind, count, pictures),
                                              "DM-Bench", kind, count, pictures);
  }
  return path;
}

// "kind 2, 4 textured screenshots"
std::string Label(ScreenshotKind kind, int count, ShotPictures pictures) {
  return "kind " + std::to_string(korvane::ScreenshotKindNumber(kind)) + ", " +
         std::to_string(count) + (pictures == ShotPictures::kTextured ? " textured" : " drawn") +
         " screenshots";
}

void BM_ReadPackageWhole(benchmark::State& state) {
  const std::string& path = Package(ScreenshotKind::kDxt1Wide, 1);
  for (auto _ : state) {
    const korvane::PackageBuffer buffer = korvane::PackageBuffer::Load(path).value();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(korvane::bench::kSpreadPackageBytes));
}
BENCHMARK(BM_ReadPackageWhole)->Unit(benchmark::kMillisecond);

// Loading and scanning the package an export of the kind reads: no screenshot can be encoded
// before the scan has found it, so this is the part of BM_ExportMap that nothing can overlap.
void BM_LoadAndScanPackage(benchmark::State& state) {
  const auto kind = static_cast<ScreenshotKind>(state.range(0));
  const std::string& path = Package(kind, 4);
  for (auto _ : state) {
    const korvane::MapScan scan = korvane::ScanMapPackage(
        path, PackageName(kind, 4, ShotPictures::kDrawn), korvane::SilentObserver());
    if (scan.screenshot_offsets.size() != 4) state.SkipWithError("screenshots not found");
  }
  state.SetLabel(Label(kind, 4, ShotPictures::kDrawn));
}
BENCHMARK(BM_LoadAndScanPackage)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);

// A started converter writing into a cache folder of its own, as the command line sets it up.
struct BenchExport {
  explicit BenchExport(const std::string& folder_name) : cache(BenchFolder() + folder_name + "/") {
    std::filesystem::create_directories(cache);
    converter.Start();
  }
  korvane::ExportResult Run(ScreenshotKind kind, int count, ShotPictures pictures,
                            korvane::MapReader reader = korvane::MapReader::kTablesFirst) {
    Package(kind, count, pictures);
    return korvane::ExportMap(PackageName(kind, count, pictures), BenchFolder(), canvas, context,
                              korvane::EarlierFiles::kKeep, reader);
  }

  std::string cache;
  korvane::TextureConverter converter;
  korvane::ExportObserver quiet;
  korvane::ConvertContext context{cache, converter, quiet, [](int) {}};
  korvane::Image canvas = korvane::MakeCanvas();
};

void BM_ExportMap(benchmark::State& state) {
  const auto kind = static_cast<ScreenshotKind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const auto pictures = static_cast<ShotPictures>(state.range(2));
  BenchExport bench_export("cache");
  Package(kind, count, pictures);  // written before the timing starts
  for (auto _ : state) {
    const korvane::ExportResult result = bench_export.Run(kind, count, pictures);
    if (result.files.size() < static_cast<std::size_t>(count) + 1) {
      state.SkipWithError("screenshots missing from the cache");
    }
  }
  state.SetLabel(Label(kind, count, pictures));
}
// Process CPU time: the encoder's helper threads count too. Third argument: 0 drawn, 1
// textured screenshots (only where they are re-encoded; a kind 1 export copies its bytes).
BENCHMARK(BM_ExportMap)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {1, 4}, {0}})
    ->ArgsProduct({{2, 3, 4, 5}, {4}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same package exported as its tables say and as the byte-pattern scan finds it: the
// tables must not cost more than the scan they replace. Second argument: 0 tables, 1 scan.
void BM_ExportMapReader(benchmark::State& state) {
  const auto kind = static_cast<ScreenshotKind>(state.range(0));
  const auto reader = static_cast<korvane::MapReader>(state.range(1));
  BenchExport bench_export("reader");
  Package(kind, 4);
  for (auto _ : state) {
    const korvane::ExportResult result = bench_export.Run(kind, 4, ShotPictures::kDrawn, reader);
    if (result.files.size() < 5) state.SkipWithError("screenshots missing from the cache");
  }
  state.SetLabel(Label(kind, 4, ShotPictures::kDrawn) +
                 (reader == korvane::MapReader::kScanOnly ? ", scan" : ", tables"));
}
BENCHMARK(BM_ExportMapReader)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The pictures an export of the kind re-encodes, built as the export builds them: the raw
// pixels drawn on the canvas, the DXT3 picture decoded, the square one widened (its bitmap is
// kept in the cache). BM_ExportMap/kind/4/pictures beside this is what the rest of the export
// costs.
std::vector<korvane::Image> ExportedPictures(ScreenshotKind kind, int count, ShotPictures shots) {
  BenchExport bench_export("pictures");
  bench_export.Run(kind, count, shots);
  const korvane::MapScan scan = korvane::ScanMapPackage(
      Package(kind, count, shots), PackageName(kind, count, shots), bench_export.quiet);
  std::vector<korvane::Image> pictures;
  for (std::size_t i = 0; i < scan.screenshot_offsets.size(); ++i) {
    const std::int32_t start = scan.screenshot_offsets[i];
    if (kind == ScreenshotKind::kRawWide || kind == ScreenshotKind::kRawSquare) {
      korvane::Image drawn = korvane::MakeCanvas();
      korvane::RenderRawScreenshot(kind, "", "", drawn, bench_export.context,
                                   korvane::RawScreenshotBytes(scan, start));
      pictures.push_back(drawn);
    } else if (kind == ScreenshotKind::kDxt3Wide) {
      const korvane::DdsHeader header = korvane::ScreenshotHeader(kind);
      std::vector<std::uint8_t> file(header.begin(), header.end());
      const auto data = korvane::PackageSlice(scan.package_buffer, start, korvane::kDxt3ChainBytes);
      file.insert(file.end(), data.begin(), data.end());
      pictures.push_back(korvane::DecodeDxt(*korvane::ParseDds(file)));
    } else if (kind == ScreenshotKind::kDxtSquare) {
      const std::string base = korvane::MapBaseName(PackageName(kind, count, shots));
      pictures.push_back(*korvane::ReadBitmapFile(
          bench_export.cache + korvane::ScreenshotFileName(base, static_cast<int>(i), "bmp")));
    }
  }
  return pictures;
}

void BM_EncodeExportedPictures(benchmark::State& state) {
  const auto kind = static_cast<ScreenshotKind>(state.range(0));
  const auto shots = static_cast<ShotPictures>(state.range(1));
  const std::vector<korvane::Image> pictures = ExportedPictures(kind, 4, shots);
  if (pictures.size() != 4) state.SkipWithError("the export encodes other pictures");
  for (auto _ : state) {
    for (const korvane::Image& picture : pictures) {
      const std::vector<std::uint8_t> dds = korvane::EncodeDxt1Dds(picture);
      benchmark::DoNotOptimize(dds.data());
    }
  }
  state.SetLabel(Label(kind, 4, shots));
}
BENCHMARK(BM_EncodeExportedPictures)
    ->ArgsProduct({{2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A picture with per-pixel noise, as a rendered scene looks.
korvane::Image Source() { return korvane::FromQImage(fixtures::MakeTexturedPicture(512, 256, 1)); }

// The textured picture's chain on 1 and 2 threads; the bytes must not depend on it.
void BM_EncodeDxt1Threads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const korvane::Image source = Source();
  const std::vector<std::uint8_t> alone =
      korvane::EncodeDxt1Dds(source, korvane::kDefaultDxt1Fit, 1);
  for (auto _ : state) {
    const std::vector<std::uint8_t> dds =
        korvane::EncodeDxt1Dds(source, korvane::kDefaultDxt1Fit, threads);
    if (dds != alone) state.SkipWithError("the bytes depend on the number of threads");
  }
  state.SetLabel(std::to_string(threads) + " thread(s)");
}
BENCHMARK(BM_EncodeDxt1Threads)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_DecodeDxt1(benchmark::State& state) {
  const std::vector<std::uint8_t> dds = korvane::EncodeDxt1Dds(Source());
  const auto parsed = korvane::ParseDds(dds);
  for (auto _ : state) {
    korvane::Image picture = korvane::DecodeDxt(*parsed);
    benchmark::DoNotOptimize(picture.Data());
  }
}
BENCHMARK(BM_DecodeDxt1)->Unit(benchmark::kMillisecond);

}  // namespace
