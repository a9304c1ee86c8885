// Exporting a map into the cache, for each screenshot kind, beside reading the same 20 MB
// package whole (what every export must do first). And DXT1 encoding of a 512 x 256 picture
// with each libsquish colour fit, with the PSNR of the result, beside decoding it.
#include <benchmark/benchmark.h>
#include <squish.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "analysis/package_buffer.h"
#include "cache/export_map.h"
#include "convert/canvas.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "convert/picture_compare.h"
#include "spread_package.h"
#include "support/pictures.h"

namespace {

using korvane::ScreenshotKindCode;
namespace fixtures = korvane::fixtures;

const std::string& BenchFolder() {
  static QTemporaryDir dir;
  static const std::string path = dir.path().toStdString() + "/";
  return path;
}

std::string PackageName(int kind, int count) {
  return "DM-Bench" + std::to_string(kind) + "x" + std::to_string(count) + ".ut2";
}

const std::string& Package(int kind, int count) {
  static std::map<std::pair<int, int>, std::string> made;
  auto& path = made[{kind, count}];
  if (path.empty()) {
    path = korvane::bench::WriteSpreadPackage(BenchFolder(), PackageName(kind, count), "DM-Bench",
                                              static_cast<ScreenshotKindCode>(kind), count);
  }
  return path;
}

void BM_ReadPackageWhole(benchmark::State& state) {
  const std::string& path = Package(korvane::kDxt1Wide, 1);
  for (auto _ : state) {
    const korvane::PackageBuffer buffer = korvane::PackageBuffer::Load(path);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(korvane::bench::kSpreadPackageBytes));
}
BENCHMARK(BM_ReadPackageWhole)->Unit(benchmark::kMillisecond);

void BM_ExportMap(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  Package(kind, count);
  const std::string cache = BenchFolder() + "cache/";
  std::filesystem::create_directories(cache);
  korvane::TextureConverter converter;
  converter.Start();
  korvane::ExportObserver quiet;
  const korvane::ConvertContext context{cache, converter, quiet, [](int) {}};
  QImage canvas = korvane::MakeCanvas();
  for (auto _ : state) {
    const korvane::ExportResult result =
        korvane::ExportMap(PackageName(kind, count), BenchFolder(), canvas, context);
    if (result.files.size() < static_cast<std::size_t>(count) + 1) {
      state.SkipWithError("screenshots missing from the cache");
    }
  }
  state.SetLabel("kind " + std::to_string(kind) + ", " + std::to_string(count) + " screenshots");
}
BENCHMARK(BM_ExportMap)->ArgsProduct({{1, 2, 3, 4, 5}, {1, 4}})->Unit(benchmark::kMillisecond);

// Pictures to encode: 0 drawn (smooth gradients and edges), 1 the same with per-pixel noise
// (textured, as a rendered scene), 2 the textured one after a DXT round trip (what the DXT3
// and square DXT screenshots hold when they are re-encoded), 3 the textured one softened.
QImage Source(int which) {
  QImage picture = fixtures::MakePicture(512, 256, 1).convertToFormat(QImage::Format_RGB32);
  if (which == 0) return picture;
  std::uint32_t seed = 12345;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 512; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 27) - 16;
      const QRgb p = picture.pixel(x, y);
      picture.setPixel(
          x, y,
          qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) - noise, 0, 255),
               std::clamp(qBlue(p) + noise / 2, 0, 255)));
    }
  }
  if (which == 1) return picture;
  if (which == 3)
    return picture.scaled(256, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(512, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const std::vector<std::uint8_t> blocks = fixtures::EncodeDxt(picture, fixtures::DxtFormat::kDxt1);
  QImage decoded(512, 256, QImage::Format_RGBA8888);
  squish::DecompressImage(decoded.bits(), 512, 256, blocks.data(), squish::kDxt1);
  return decoded.convertToFormat(QImage::Format_RGB32);
}

void EncodeWithFit(benchmark::State& state, int fit) {
  const int number = static_cast<int>(state.range(0));
  const QImage source = Source(number);
  std::vector<std::uint8_t> dds;
  for (auto _ : state) {
    dds = korvane::EncodeDxt1Dds(source, fit);
    benchmark::DoNotOptimize(dds.data());
  }
  state.counters["PSNR_dB"] =
      korvane::ComparePictures(korvane::DecodeDxt(*korvane::ParseDds(dds)), source).psnr;
  static const char* const kNames[] = {"drawn", "textured", "textured, was DXT1", "soft textured"};
  state.SetLabel(kNames[number]);
}

void BM_EncodeDxt1RangeFit(benchmark::State& state) {
  EncodeWithFit(state, squish::kColourRangeFit);
}
void BM_EncodeDxt1ClusterFit(benchmark::State& state) {
  EncodeWithFit(state, squish::kColourClusterFit);
}
void BM_EncodeDxt1IterativeClusterFit(benchmark::State& state) {
  EncodeWithFit(state, squish::kColourIterativeClusterFit);
}
BENCHMARK(BM_EncodeDxt1RangeFit)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDxt1ClusterFit)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDxt1IterativeClusterFit)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DecodeDxt1(benchmark::State& state) {
  const std::vector<std::uint8_t> dds = korvane::EncodeDxt1Dds(Source(1));
  const auto parsed = korvane::ParseDds(dds);
  for (auto _ : state) {
    QImage picture = korvane::DecodeDxt(*parsed);
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_DecodeDxt1)->Unit(benchmark::kMillisecond);

}  // namespace
