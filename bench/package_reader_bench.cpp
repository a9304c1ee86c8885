// The table reader beside the byte-pattern scan, on one 40 MB package file with large tables
// (60,000 names, 40,000 exports) and big textures: the reader opens the file and reads only the
// ranges it needs; the scan loads the whole file and searches it. Counters: the reader's time
// as a share of the scan's (`ratio` in wall time, `cpu_ratio` in this thread's CPU time), and
// the share of the file it fetched (`touched_pct`).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "analysis/map_scan.h"
#include "package/byte_source.h"
#include "package/package_summary.h"
#include "support/package_builder.h"
#include "support/table_package_builder.h"

namespace {

namespace fixtures = korvane::fixtures;
namespace package = korvane::package;

constexpr std::size_t kPackageBytes = 40u << 20;
constexpr int kNames = 60000;
constexpr int kExports = 40000;

std::vector<std::uint8_t> Noise(std::size_t count, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(count);
  std::uint32_t state = seed | 1u;
  for (std::uint8_t& b : bytes) {
    state ^= state << 13;  // xorshift32
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// Big RGBA8 textures, many small objects, three DXT1 screenshots in a sequence, the level.
std::vector<std::uint8_t> LargePackage() {
  fixtures::TablePackageBuilder tables;
  for (int i = 0; i < kNames; ++i) tables.Name("StaticMeshActor_Name" + std::to_string(i));
  const std::int32_t mesh_class = tables.EngineClass("StaticMeshActor");
  const std::vector<std::uint8_t> small = tables.Properties()
                                              .Vector("Location", 1, 2, 3)
                                              .Rotator("Rotation", 0, 16384, 0)
                                              .Bool("bHidden", false)
                                              .Finish();
  for (int i = 0; i < kExports; ++i) {
    tables.ExportData(mesh_class, 0, "StaticMeshActor" + std::to_string(i), 0x00070004, small);
  }
  std::vector<std::int32_t> shots;
  for (int i = 0; i < 3; ++i) {
    fixtures::TextureLayout texture_layout;
    texture_layout.format = 3;
    texture_layout.mips = {{512, 256, Noise(65536, 10 + i)}, {256, 128, Noise(16384, 20 + i)}};
    shots.push_back(tables.Texture("Shot" + std::to_string(i + 1), 0, texture_layout));
  }
  for (std::uint32_t i = 0; tables.NextOffset() + (4u << 20) + (3u << 20) < kPackageBytes; ++i) {
    fixtures::TextureLayout texture_layout;
    texture_layout.format = 5;
    texture_layout.mips = {{1024, 1024, Noise(4u << 20, 100 + i)}};
    tables.Texture("Wall" + std::to_string(i), 0, texture_layout);
  }
  const std::int32_t sequence = tables.MaterialSequence("SequenceShots", 0, shots);
  tables.LevelSummary(tables.Properties()
                          .Str("Title", "Large Tables")
                          .Str("Author", "Bench")
                          .Int("IdealPlayerCountMin", 2)
                          .Int("IdealPlayerCountMax", 8)
                          .Object("Screenshot", sequence)
                          .Finish());
  tables.LevelInfo(tables.Properties()
                       .Str("DefaultGameType", "XGame.xDeathMatch")
                       .Str("Song", "Track")
                       .Finish());
  return tables.Build();
}

struct BenchFile {
  std::string path;
  std::size_t size = 0;
};

const BenchFile& LargeFile() {
  static QTemporaryDir folder;
  static BenchFile file;
  if (file.path.empty()) {
    const std::vector<std::uint8_t> bytes = LargePackage();
    file.size = bytes.size();
    file.path = folder.path().toStdString() + "/DM-LargeTables.ut2";
    FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      file.path.clear();
    }
    if (out != nullptr) std::fclose(out);
  }
  return file;
}

// This thread's CPU time: on a busy machine wall time mostly measures the other processes.
double ThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool ReadAsMeant(const package::PackageSummary& summary) {
  return summary.errors.empty() && summary.title == "Large Tables" &&
         summary.screenshots.size() == 3 && summary.screenshots[2].picture.has_value();
}

void BM_ReaderBesideScan(benchmark::State& state) {
  const BenchFile& file = LargeFile();
  using Clock = std::chrono::steady_clock;
  double reader_seconds = 0;
  double scan_seconds = 0;
  double reader_cpu = 0;
  double scan_cpu = 0;
  std::uint64_t touched = 0;
  std::uint64_t reads = 0;
  bool good = true;
  for (auto _ : state) {
    const double cpu_start = ThreadSeconds();
    const auto start = Clock::now();
    const auto source = package::FileByteSource::Open(file.path).value();
    const package::PackageSummary summary = package::ReadPackageSummary(*source);
    const auto read = Clock::now();
    const double cpu_read = ThreadSeconds();
    const korvane::MapScan scan =
        korvane::ScanMapPackage(file.path, "DM-LargeTables.ut2", korvane::SilentObserver());
    const auto scanned = Clock::now();
    reader_cpu += cpu_read - cpu_start;
    scan_cpu += ThreadSeconds() - cpu_read;
    benchmark::DoNotOptimize(scan.title);
    good = good && ReadAsMeant(summary);
    touched = source->bytes_read();
    reads = source->reads();
    const double reader = std::chrono::duration<double>(read - start).count();
    reader_seconds += reader;
    scan_seconds += std::chrono::duration<double>(scanned - read).count();
    state.SetIterationTime(reader);
  }
  if (!good) state.SkipWithError("the reader did not read the package as built");
  const double n = static_cast<double>(state.iterations());
  state.counters["reader_ms"] = reader_seconds / n * 1e3;
  state.counters["scan_ms"] = scan_seconds / n * 1e3;
  state.counters["ratio"] = reader_seconds / scan_seconds;
  state.counters["reader_cpu_ms"] = reader_cpu / n * 1e3;
  state.counters["scan_cpu_ms"] = scan_cpu / n * 1e3;
  state.counters["cpu_ratio"] = reader_cpu / scan_cpu;
  state.counters["touched_pct"] = 100.0 * static_cast<double>(touched) / file.size;
  state.counters["touched_bytes"] = static_cast<double>(touched);
  state.counters["reads"] = static_cast<double>(reads);
}
BENCHMARK(BM_ReaderBesideScan)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
