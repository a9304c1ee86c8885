// `install` run whole beside `bsdtar -xf` of the same archive into a fresh folder: a zip of
// three 20 MB maps (cpu_ms, and peak_mb beside largest_mb: the target is largest_mb + 64, the
// CPU within 1.2 times bsdtar's), and the plan alone (`install --dry-run`) of a zip of 20,000
// small packages into a game that holds half of them already, beside bsdtar unpacking it.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "spread_package.h"
#include "support/archive_builder.h"

namespace {

using korvane::bench::PeakOfRun;
using korvane::bench::ProgramFolder;
using korvane::bench::Run;

struct Archive {
  QTemporaryDir dir;
  std::string zip;
  std::string label;
  std::uint64_t largest = 0;
  std::vector<std::pair<std::string, std::string>> in_game;  // files every game starts with
};

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Three maps of noise: as dear to inflate as real maps are cheap, so the copying shows.
const Archive& Maps() {
  static Archive made;
  if (!made.zip.empty()) return made;
  const std::string folder = made.dir.path().toStdString() + "/maps/";
  std::filesystem::create_directories(folder);
  std::vector<std::string> maps;
  for (int k = 0; k < 3; ++k) {
    maps.push_back(
        korvane::bench::WriteSpreadPackage(folder, "DM-Install" + std::to_string(k) + ".ut2",
                                           "Install", korvane::ScreenshotKind::kDxt1Wide, 2));
    made.largest = std::max<std::uint64_t>(made.largest, std::filesystem::file_size(maps.back()));
  }
  made.zip = made.dir.path().toStdString() + "/maps.zip";
  korvane::fixtures::WriteArchiveFile(made.zip, korvane::fixtures::ArchiveFormat::kZip, maps);
  made.label = "3 maps, zip " + std::to_string(std::filesystem::file_size(made.zip) >> 20) + " MB";
  // The maps' music, so that the installed maps are complete.
  made.in_game.emplace_back("Music/Track.ogg", "music");
  return made;
}

// 20,000 small packages; the game holds every other one already.
const Archive& ManySmall() {
  static Archive made;
  if (!made.zip.empty()) return made;
  std::vector<korvane::fixtures::ArchiveItem> items;
  for (int k = 0; k < 20000; ++k) {
    const std::string name = "Tex" + std::to_string(100000 + k) + ".utx";
    const std::string bytes = "\xC1\x83\x2A\x9E" + name + std::string(200, 't');
    items.push_back({"Textures/" + name, {bytes.begin(), bytes.end()}});
    if (k % 2 == 0) made.in_game.emplace_back("Textures/" + name, bytes);
  }
  const korvane::fixtures::Bytes zip =
      korvane::fixtures::WriteArchive(korvane::fixtures::ArchiveFormat::kZip, items);
  made.zip = made.dir.path().toStdString() + "/many.zip";
  std::ofstream(made.zip, std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  made.label = "20000 members, 10000 in the game";
  return made;
}

// A game folder as the archive expects it, made afresh for each run.
std::string FreshGame(const Archive& made, bool game) {
  const std::string root = made.dir.path().toStdString() + "/target";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  if (!game) return root;
  WriteFile(root + "/System/UT2004.ini", "[Core.System]\nPaths=../Maps/*.ut2\n");
  for (const auto& [name, bytes] : made.in_game) WriteFile(root + "/" + name, bytes);
  return root;
}

// One run of korvane-cli (arg 1) or of bsdtar, its peer (arg 0), on the archive, each into a
// fresh folder.
void Measure(benchmark::State& state, const Archive& (*archive)(), bool dry_run) {
  if (!std::filesystem::exists("/usr/bin/bsdtar")) {
    state.SkipWithError("bsdtar is not installed");
    return;
  }
  const Archive& made = archive();
  const bool korvane = state.range(0) == 1;
  const std::string data = made.dir.path().toStdString() + "/data";
  const std::vector<std::string> environment{"HOME=" + made.dir.path().toStdString(),
                                             "XDG_DATA_HOME=" + data};
  std::vector<std::string> args;
  const auto prepare = [&] {
    std::filesystem::remove_all(data);
    const std::string root = FreshGame(made, korvane);
    if (korvane) {
      args = {ProgramFolder() + "korvane-cli", "install", "--game", root, made.zip};
      if (dry_run) args.insert(args.begin() + 2, "--dry-run");
    } else {
      args = {"/usr/bin/bsdtar", "-xf", made.zip, "-C", root};
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    rusage usage{};
    if (Run(args, environment, usage) != 0) state.SkipWithError("the run failed");
    state.counters["cpu_ms"] =
        1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-3 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  }
  prepare();
  state.counters["peak_mb"] = static_cast<double>(PeakOfRun(args, environment)) / 1024;
  state.counters["largest_mb"] = static_cast<double>(made.largest) / (1 << 20);
  state.SetLabel((korvane ? dry_run ? "korvane-cli install --dry-run, " : "korvane-cli install, "
                          : "bsdtar -xf, ") +
                 made.label);
}

void BM_InstallMaps(benchmark::State& state) { Measure(state, Maps, false); }
BENCHMARK(BM_InstallMaps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlanManySmall(benchmark::State& state) { Measure(state, ManySmall, true); }
BENCHMARK(BM_PlanManySmall)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
