// `korvane-cli export` of the sample maps (make_samples), run as a program: with the
// environment as it is, and with OpenMP held to one thread. libsquish is built with OpenMP, and
// a thread team it starts spins on after every call; the export must not pay for that, so the
// two runs should cost the same. The counters give the program's CPU time per run.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

extern char** environ;

namespace {

using korvane::bench::ProgramFolder;
using korvane::bench::Run;

struct Samples {
  QTemporaryDir dir;
  std::vector<std::string> packages;
};

const Samples& SampleMaps() {
  static Samples samples = [] {
    Samples made;
    const std::string folder = made.dir.path().toStdString() + "/maps/";
    rusage unused{};
    if (Run({ProgramFolder() + "make_samples", folder}, {}, unused) == 0) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        made.packages.push_back(entry.path().string());
      }
    }
    return made;
  }();
  return samples;
}

double Milliseconds(const timeval& t) {
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_usec);
}

// Arg 0: the environment as it is (less any OpenMP thread count); 1: OMP_NUM_THREADS=1.
void BM_CliExportSamples(benchmark::State& state) {
  const Samples& samples = SampleMaps();
  if (samples.packages.empty()) {
    state.SkipWithError("make_samples wrote no maps");
    return;
  }
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "OMP_NUM_THREADS=", 16) != 0) environment.emplace_back(*entry);
  }
  if (state.range(0) == 1) environment.emplace_back("OMP_NUM_THREADS=1");
  QTemporaryDir cache;
  std::vector<std::string> args{ProgramFolder() + "korvane-cli", "export", "--cache",
                                cache.path().toStdString()};
  args.insert(args.end(), samples.packages.begin(), samples.packages.end());

  double user = 0;
  double system = 0;
  for (auto _ : state) {
    rusage usage{};
    if (Run(args, environment, usage) != 0) state.SkipWithError("the export failed");
    user += Milliseconds(usage.ru_utime);
    system += Milliseconds(usage.ru_stime);
  }
  state.counters["user_ms"] = benchmark::Counter(user, benchmark::Counter::kAvgIterations);
  state.counters["sys_ms"] = benchmark::Counter(system, benchmark::Counter::kAvgIterations);
  state.SetLabel(state.range(0) == 1 ? "OMP_NUM_THREADS=1" : "default environment");
}
BENCHMARK(BM_CliExportSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
