// `summary` of the maps inside a zip beside the same maps unpacked, in the program's own
// reading (the table reader over the file's ranges, or over the member inflated into memory)
// and as the program run whole, with its peak memory. Two collections: 50 small maps (the
// samples under 50 names) and 10 maps of 20 MB (200 MB; 50 of them would take minutes to
// write on these machines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/package_buffer.h"
#include "archive/archive_maps.h"
#include "package/byte_source.h"
#include "package/package_summary.h"
#include "run_program.h"
#include "spread_package.h"
#include "support/archive_builder.h"

namespace {

using korvane::bench::PeakOfRun;
using korvane::bench::ProgramFolder;
using korvane::bench::Run;

struct Collection {
  QTemporaryDir dir;
  std::vector<std::string> maps;
  std::string zip;
  std::uint64_t largest = 0;
};

std::vector<std::string> SampleFiles(const std::string& folder) {
  rusage unused{};
  if (Run({ProgramFolder() + "make_samples", folder}, {}, unused) != 0) return {};
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

Collection& Made(int which) {
  static Collection collections[2];
  Collection& made = collections[which];
  if (!made.zip.empty()) return made;
  const std::string folder = made.dir.path().toStdString() + "/maps/";
  std::filesystem::create_directories(folder);
  if (which == 0) {
    const std::vector<std::string> samples = SampleFiles(made.dir.path().toStdString() + "/s/");
    for (int k = 0; k < 50 && !samples.empty(); ++k) {
      const std::string path = folder + "DM-Bench" + std::to_string(k) + ".ut2";
      std::filesystem::copy_file(samples[static_cast<std::size_t>(k) % samples.size()], path);
      made.maps.push_back(path);
    }
  } else {
    for (int k = 0; k < 10; ++k) {
      made.maps.push_back(
          korvane::bench::WriteSpreadPackage(folder, "DM-Large" + std::to_string(k) + ".ut2",
                                             "Large", korvane::ScreenshotKind::kDxt1Wide, 2));
    }
  }
  for (const std::string& map : made.maps) {
    made.largest = std::max<std::uint64_t>(made.largest, std::filesystem::file_size(map));
  }
  made.zip = made.dir.path().toStdString() + "/maps.zip";
  korvane::fixtures::WriteArchiveFile(made.zip, korvane::fixtures::ArchiveFormat::kZip, made.maps);
  return made;
}

void Label(benchmark::State& state, const Collection& made) {
  state.SetLabel(std::to_string(made.maps.size()) + " maps, zip " +
                 std::to_string(std::filesystem::file_size(made.zip) >> 20) + " MB");
}

void BM_SummaryUnpacked(benchmark::State& state) {
  const Collection& made = Made(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const std::string& map : made.maps) {
      benchmark::DoNotOptimize(korvane::package::ReadPackageSummary(map).tables_read);
    }
  }
  Label(state, made);
}
BENCHMARK(BM_SummaryUnpacked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SummaryInZip(benchmark::State& state) {
  const Collection& made = Made(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int read = 0;
    korvane::archive::ForEachMap(made.zip,
                                 [&read](const std::string&, std::vector<std::uint8_t> bytes) {
                                   korvane::package::MemoryByteSource source(bytes);
                                   read += korvane::package::ReadPackageSummary(source).tables_read;
                                 });
    if (read != static_cast<int>(made.maps.size())) state.SkipWithError("a map was not read");
  }
  Label(state, made);
}
BENCHMARK(BM_SummaryInZip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every unpacked map loaded whole, as the window loads one: what reading all of each costs.
void BM_LoadUnpackedWhole(benchmark::State& state) {
  const Collection& made = Made(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const std::string& map : made.maps) {
      benchmark::DoNotOptimize(korvane::PackageBuffer::Load(map)->size());
    }
  }
  Label(state, made);
}
BENCHMARK(BM_LoadUnpackedWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The program run whole: arg 1 picks the collection, arg 2 reads the zip (1) or the maps (0).
// peak_mb is its peak resident memory; the target for the zip is largest_mb + 64.
void BM_CliSummary(benchmark::State& state) {
  const Collection& made = Made(static_cast<int>(state.range(0)));
  std::vector<std::string> args{ProgramFolder() + "korvane-cli", "summary", "--json"};
  if (state.range(1) == 1) {
    args.push_back(made.zip);
  } else {
    args.insert(args.end(), made.maps.begin(), made.maps.end());
  }
  long peak_kb = 0;
  for (auto _ : state) {
    rusage usage{};
    if (Run(args, {}, usage) != 0) state.SkipWithError("summary failed");
    state.counters["cpu_ms"] =
        1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-3 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  }
  peak_kb = PeakOfRun(args);
  state.counters["peak_mb"] = static_cast<double>(peak_kb) / 1024;
  state.counters["largest_mb"] = static_cast<double>(made.largest) / (1 << 20);
  Label(state, made);
}
BENCHMARK(BM_CliSummary)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
