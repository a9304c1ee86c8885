// Opening a map in the window, from the click on its row until its first picture is shown:
// uncached (the export, then the view from the cache) beside the export alone, and cached
// beside decoding the map's cached DDS files alone. One 20 MB package with four DXT1
// screenshots; the window runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "convert/canvas.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "platform/case_insensitive_files.h"
#include "spread_package.h"
#include "viewer/form1.h"

namespace {

constexpr int kScreenshots = 4;
constexpr char kMapName[] = "DM-ViewBench.ut2";

// The application, a window listing the package's folder, and the folders.
struct Setting {
  Setting() {
    static int argc = 1;
    static char name[] = "map_view_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    maps = dir.path().toStdString() + "/maps/";
    cache = dir.path().toStdString() + "/program/MapsDDS/";
    std::filesystem::create_directories(maps);
    WritePackage();
    form = std::make_unique<korvane::Form1>();
    form->SetCacheFolder(QString::fromStdString(cache));
    form->converter().Start();
    form->SetupColumns();
    form->ListFolder(maps);
    form->show();
    QApplication::processEvents();
  }

  void WritePackage() const {
    korvane::bench::WriteSpreadPackage(maps, kMapName, "View Bench",
                                       korvane::ScreenshotKind::kDxt1Wide, kScreenshots);
  }

  // An empty cache, or one that already holds `other_maps` maps of four screenshots each.
  void EmptyCache(int other_maps = 0) const {
    std::filesystem::remove_all(cache);
    std::filesystem::create_directories(cache);
    for (int map = 0; map < other_maps; ++map) {
      const std::string base = cache + "DM-Other" + std::to_string(map);
      for (const char* suffix : {".inf", "_0.dds", "_1.dds", "_2.dds", "_3.dds"}) {
        std::FILE* file = std::fopen((base + suffix).c_str(), "wb");
        if (file != nullptr) std::fclose(file);
      }
    }
  }

  std::unique_ptr<QApplication> app;
  QTemporaryDir dir;
  std::string maps;
  std::string cache;
  std::unique_ptr<korvane::Form1> form;
};

Setting& Bench() {
  static Setting setting;
  return setting;
}

// The click on the map's row; false unless its four pictures are there.
bool ClickTheMap(korvane::Form1& form) {
  form.controls().ListView1->SelectRow(form.controls().ListView1->RowCount());
  form.ListView1Click();
  form.slideshow().Pause();
  return form.slideshow().Count() == kScreenshots && !form.controls().Picture1->Drawn().isNull();
}

void BM_OpenUncached(benchmark::State& state) {
  Setting& bench = Bench();
  for (auto _ : state) {
    state.PauseTiming();
    bench.EmptyCache();
    state.ResumeTiming();
    if (!ClickTheMap(*bench.form)) state.SkipWithError("the map did not open");
  }
}
BENCHMARK(BM_OpenUncached)->Unit(benchmark::kMillisecond);

void BM_ExportAlone(benchmark::State& state) {
  Setting& bench = Bench();
  korvane::ExportObserver quiet;
  const korvane::ConvertContext context{bench.cache, bench.form->converter(), quiet, [](int) {}};
  korvane::Image canvas = korvane::MakeCanvas();
  for (auto _ : state) {
    state.PauseTiming();
    bench.EmptyCache();
    state.ResumeTiming();
    const korvane::ExportResult result = korvane::ExportMap(kMapName, bench.maps, canvas, context);
    // The screenshots, the source record and the info file.
    if (result.files.size() != kScreenshots + 2) state.SkipWithError("the export fell short");
  }
}
BENCHMARK(BM_ExportAlone)->Unit(benchmark::kMillisecond);

// The argument: how many other maps the cache holds.
void BM_OpenCached(benchmark::State& state) {
  Setting& bench = Bench();
  bench.EmptyCache(static_cast<int>(state.range(0)));
  ClickTheMap(*bench.form);
  for (auto _ : state) {
    if (!ClickTheMap(*bench.form)) state.SkipWithError("the map did not open");
  }
}
BENCHMARK(BM_OpenCached)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DecodeCachedDdsAlone(benchmark::State& state) {
  Setting& bench = Bench();
  bench.EmptyCache(static_cast<int>(state.range(0)));
  ClickTheMap(*bench.form);
  const std::vector<std::string> names =
      korvane::ListMapScreenshots(bench.cache, korvane::MapBaseName(kMapName));
  if (names.size() != kScreenshots) state.SkipWithError("screenshots missing from the cache");
  for (auto _ : state) {
    for (const std::string& name : names) {
      const auto file = korvane::ReadFileIgnoringCase(bench.cache + name);
      const auto dds = korvane::ParseDds(*file);
      korvane::Image picture = korvane::DecodeDxt(*dds);
      benchmark::DoNotOptimize(picture.Data());
    }
  }
}
BENCHMARK(BM_DecodeCachedDdsAlone)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
