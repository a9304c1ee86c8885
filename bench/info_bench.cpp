// `korvane-cli info` over a set of packages, run in this process (program start-up left out),
// beside the floor over the same files: each mapped and searched once with memmem for an
// absent pattern. Sets: 0 the sample maps (make_samples), 1 four 20 MB packages with
// screenshots of each kind. The ratio of the two is what reading costs beyond the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "spread_package.h"

namespace {

using korvane::ScreenshotKind;

const std::vector<std::string>& Packages(int set) {
  static QTemporaryDir dir;
  static std::vector<std::string> sets[2];
  std::vector<std::string>& packages = sets[set];
  if (!packages.empty()) return packages;
  const std::string folder = dir.path().toStdString() + (set == 0 ? "/samples/" : "/large/");
  if (set == 0) {
    const std::string program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/make_samples";
    if (std::system((program + " " + folder + " >/dev/null").c_str()) != 0) return packages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      packages.push_back(entry.path().string());
    }
  } else {
    std::filesystem::create_directories(folder);
    for (const ScreenshotKind kind : {ScreenshotKind::kDxt1Wide, ScreenshotKind::kDxt3Wide,
                                      ScreenshotKind::kRawWide, ScreenshotKind::kDxtSquare}) {
      const std::string name = "DM-Info" + std::to_string(static_cast<int>(kind)) + ".ut2";
      packages.push_back(korvane::bench::WriteSpreadPackage(folder, name, "DM-Info", kind, 4));
    }
  }
  return packages;
}

std::int64_t TotalBytes(const std::vector<std::string>& packages) {
  std::int64_t total = 0;
  for (const std::string& path : packages) {
    total += static_cast<std::int64_t>(std::filesystem::file_size(path));
  }
  return total;
}

// The command line as the program runs it, with its output sent to /dev/null.
int RunQuietly(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"korvane-cli"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  const int status = korvane::cli::RunCommandLine(static_cast<int>(argv.size()), argv.data());
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return status;
}

void BM_Info(benchmark::State& state) {
  const std::vector<std::string>& packages = Packages(static_cast<int>(state.range(0)));
  if (packages.empty()) {
    state.SkipWithError("no packages");
    return;
  }
  std::vector<std::string> args{"info"};
  args.insert(args.end(), packages.begin(), packages.end());
  for (auto _ : state) {
    if (RunQuietly(args) != 0) state.SkipWithError("info failed");
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(packages));
}

void BM_MmapAndMemmem(benchmark::State& state) {
  static const char kAbsent[] = "\xfe\x01\xfd\x02\xfc\x03\xfb\x04";
  const std::vector<std::string>& packages = Packages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const std::string& path : packages) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      struct stat st {};
      ::fstat(fd, &st);
      const auto size = static_cast<std::size_t>(st.st_size);
      void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      benchmark::DoNotOptimize(::memmem(data, size, kAbsent, 8));
      ::munmap(data, size);
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(packages));
}

// Interleaved: each set with info, then its floor.
BENCHMARK(BM_MmapAndMemmem)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Info)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MmapAndMemmem)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Info)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
