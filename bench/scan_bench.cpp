// The package scan beside one memmem pass over the same bytes (the floor for any search), on a
// 40 MB package full of decoys; loading and scanning a file in the page cache beside mmap and
// one memmem pass; and a 200 MB package of noise, which must simply finish.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <string>

#include "analysis/map_scan.h"
#include "support/package_builder.h"

namespace {

namespace fixtures = korvane::fixtures;
using korvane::MapScan;
using korvane::PackageBuffer;

constexpr std::size_t kDecoyPackageBytes = 40u << 20;
constexpr std::size_t kNoisePackageBytes = 200u << 20;
constexpr std::uint8_t kAbsent[8] = {0x4B, 0x6F, 0x72, 0x76, 0x61, 0x6E, 0x65, 0x00};

// One decoy after every stretch of noise, in turn: an 0xFF run, size marks after a byte that
// rules them out, end marks that miss by one byte.
void Decoy(fixtures::PackageBuilder& builder, std::size_t turn) {
  switch (turn % 6) {
    case 0:
      builder.Repeat(0xFF, 8 + turn % 40);
      break;
    case 1:
      builder.Bytes({0x03, 0x40, 0x80, 0x08});
      break;
    case 2:
      builder.Bytes({0x07, 0x40, 0x80, 0x08, 0x01, 0x40, 0x80, 0x10});
      break;
    case 3:
      builder.Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00});
      break;
    case 4:
      builder.Bytes({0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00});
      break;
    default:
      builder.Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00});
      break;
  }
}

// Noise (as texture and mesh data look) with a decoy every 4 KB, the info block after the first
// megabyte; with `screenshots` DXT1 screenshots spread over the second half.
std::vector<std::uint8_t> DecoyPackage(int screenshots) {
  fixtures::PackageBuilder builder;
  std::size_t turn = 0;
  const auto noise_until = [&](std::size_t size) {
    while (builder.bytes().size() + 4096 < size) {
      builder.RandomFiller(4096, static_cast<std::uint32_t>(turn) + 1);
      Decoy(builder, turn++);
    }
  };
  noise_until(1u << 20);
  builder.MapInfo(fixtures::MapInfoBlock("DM-Decoys", "Bench", "Track", "XGame.xDeathMatch"));
  for (int i = 0; i < screenshots; ++i) {
    noise_until(kDecoyPackageBytes / 2 + static_cast<std::size_t>(i) * (4u << 20));
    // The real skip offset's high byte would be 2 or 3 this deep in; keep it a valid one.
    fixtures::ScreenshotLayout layout(korvane::ScreenshotKind::kDxt1Wide, i + 1);
    layout.byte_before = 1;
    builder.Screenshot(layout);
  }
  noise_until(kDecoyPackageBytes);
  builder.RandomFiller(kDecoyPackageBytes - builder.bytes().size(), 7);
  return builder.bytes();
}

const std::vector<std::uint8_t>& Decoys(int screenshots) {
  static const std::vector<std::uint8_t> without = DecoyPackage(0);
  static const std::vector<std::uint8_t> with = DecoyPackage(4);
  return screenshots == 0 ? without : with;
}

// The scan hands the buffer back in its result, so one buffer serves every iteration.
void BM_ScanDecoys(benchmark::State& state) {
  const int screenshots = static_cast<int>(state.range(0));
  PackageBuffer buffer = PackageBuffer::FromBytes(Decoys(screenshots));
  std::size_t found = 0;
  for (auto _ : state) {
    MapScan scan =
        korvane::ScanMapPackage(std::move(buffer), "DM-Decoys.ut2", korvane::SilentObserver());
    found = scan.screenshot_offsets.size();
    buffer = std::move(scan.package_buffer);
  }
  if (found != static_cast<std::size_t>(screenshots)) state.SkipWithError("wrong screenshots");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_ScanDecoys)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MemmemDecoys(benchmark::State& state) {
  const PackageBuffer buffer = PackageBuffer::FromBytes(Decoys(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(::memmem(buffer.data(), buffer.size(), kAbsent, sizeof kAbsent));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_MemmemDecoys)->Unit(benchmark::kMillisecond);

const std::string& DecoyFile(int screenshots) {
  static QTemporaryDir folder;
  static std::string paths[2];
  std::string& path = paths[screenshots == 0 ? 0 : 1];
  if (path.empty()) {
    const std::string name = "DM-Decoys" + std::to_string(screenshots) + ".ut2";
    path = folder.path().toStdString() + "/" + name;
    const auto& bytes = Decoys(screenshots);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      path.clear();
    }
    if (fd >= 0) ::close(fd);
  }
  return path;
}

void BM_LoadAndScanFile(benchmark::State& state) {
  const int screenshots = static_cast<int>(state.range(0));
  const std::string& path = DecoyFile(screenshots);
  std::size_t found = 0;
  for (auto _ : state) {
    found = korvane::ScanMapPackage(path, "DM-Decoys.ut2", korvane::SilentObserver())
                .screenshot_offsets.size();
  }
  if (found != static_cast<std::size_t>(screenshots)) state.SkipWithError("wrong screenshots");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDecoyPackageBytes));
}
BENCHMARK(BM_LoadAndScanFile)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MmapAndMemmemFile(benchmark::State& state) {
  const std::string& path = DecoyFile(0);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    benchmark::DoNotOptimize(::memmem(data, size, kAbsent, sizeof kAbsent));
    ::munmap(data, size);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDecoyPackageBytes));
}
BENCHMARK(BM_MmapAndMemmemFile)->Unit(benchmark::kMillisecond);

// 200 MB of noise: marks turn up by chance all over it.
PackageBuffer NoiseBuffer() {
  fixtures::PackageBuilder builder;
  builder.RandomFiller(kNoisePackageBytes, 2024);
  return PackageBuffer::FromBytes(builder.bytes());
}

void BM_ScanNoise200MB(benchmark::State& state) {
  PackageBuffer buffer = NoiseBuffer();
  for (auto _ : state) {
    MapScan scan =
        korvane::ScanMapPackage(std::move(buffer), "DM-Noise.ut2", korvane::SilentObserver());
    buffer = std::move(scan.package_buffer);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_ScanNoise200MB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemmemNoise200MB(benchmark::State& state) {
  const PackageBuffer buffer = NoiseBuffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(::memmem(buffer.data(), buffer.size(), kAbsent, sizeof kAbsent));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_MemmemNoise200MB)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
