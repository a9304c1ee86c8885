// Listing a 200 MB zip of 10 maps of 20 MB for the browser (every member's name, size and time,
// each map's first bytes for its version) beside libarchive reading the headers alone, as
// `bsdtar -tf` does; and `korvane-cli list` of the zip beside `bsdtar -tf` itself, both run
// whole, when bsdtar is installed. The zip is made by the zip program when there is one, as players
// get them, else by libarchive's writer.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/archive_listing.h"
#include "run_program.h"
#include "spread_package.h"
#include "support/archive_builder.h"

namespace {

constexpr int kMaps = 10;

struct Pack {
  QTemporaryDir dir;
  std::string zip;
  std::string maker;
};

const Pack& Made() {
  static Pack pack;
  if (!pack.zip.empty()) return pack;
  const std::string folder = pack.dir.path().toStdString() + "/maps/";
  std::filesystem::create_directories(folder);
  std::vector<std::string> maps;
  for (int k = 0; k < kMaps; ++k) {
    maps.push_back(
        korvane::bench::WriteSpreadPackage(folder, "DM-Large" + std::to_string(k) + ".ut2", "Large",
                                           korvane::ScreenshotKind::kDxt1Wide, 2));
  }
  pack.zip = pack.dir.path().toStdString() + "/maps.zip";
  if (!QStandardPaths::findExecutable("zip").isEmpty()) {
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(folder));
    tool.start("zip", {"-qr", QString::fromStdString(pack.zip), "."});
    tool.waitForFinished(-1);
    if (tool.exitCode() == 0) pack.maker = "zip program";
  }
  if (pack.maker.empty()) {
    korvane::fixtures::WriteArchiveFile(pack.zip, korvane::fixtures::ArchiveFormat::kZip, maps);
    pack.maker = "libarchive writer";
  }
  return pack;
}

void Label(benchmark::State& state, const Pack& pack) {
  state.SetLabel(std::to_string(kMaps) + " maps, zip " +
                 std::to_string(std::filesystem::file_size(pack.zip) >> 20) + " MB by the " +
                 pack.maker);
}

// What `bsdtar -tf` does: every header, the data skipped.
void BM_LibarchiveHeadersOnly(benchmark::State& state) {
  const Pack& pack = Made();
  for (auto _ : state) {
    archive* reader = archive_read_new();
    archive_read_support_format_all(reader);
    archive_read_support_filter_all(reader);
    int entries = 0;
    if (archive_read_open_filename(reader, pack.zip.c_str(), 64 * 1024) == ARCHIVE_OK) {
      archive_entry* entry = nullptr;
      while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        benchmark::DoNotOptimize(archive_entry_pathname(entry));
        ++entries;
      }
    }
    archive_read_free(reader);
    if (entries < kMaps) state.SkipWithError("the zip could not be listed");
  }
  Label(state, pack);
}
BENCHMARK(BM_LibarchiveHeadersOnly)->Unit(benchmark::kMillisecond);

void BM_ReadArchiveListing(benchmark::State& state) {
  const Pack& pack = Made();
  for (auto _ : state) {
    const korvane::Result<korvane::ArchiveListing> listing =
        korvane::ReadArchiveListing(pack.zip, [](std::uint64_t, std::uint64_t) { return true; });
    if (!listing || listing->members.size() < kMaps) {
      state.SkipWithError("the zip could not be listed");
    }
  }
  Label(state, pack);
}
BENCHMARK(BM_ReadArchiveListing)->Unit(benchmark::kMillisecond);

// A program run whole; cpu_ms is its own user and system time.
void RunWhole(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    rusage usage{};
    if (korvane::bench::Run(args, {}, usage) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
    state.counters["cpu_ms"] =
        1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-3 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  }
  Label(state, Made());
}

void BM_CliListArchive(benchmark::State& state) {
  RunWhole(state, {korvane::bench::ProgramFolder() + "korvane-cli", "list", "--json", Made().zip});
}
BENCHMARK(BM_CliListArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BsdtarList(benchmark::State& state) {
  const QString bsdtar = QStandardPaths::findExecutable("bsdtar");
  if (bsdtar.isEmpty()) {
    state.SkipWithError("bsdtar is not installed");
    return;
  }
  RunWhole(state, {bsdtar.toStdString(), "-tf", Made().zip});
}
BENCHMARK(BM_BsdtarList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
