// The catalogue of 400 packages (the sample maps hard-linked under many names): a first run
// with one and with two jobs, beside its parts measured alone (reading every package's bytes,
// encoding every picture and thumbnail it writes), and a second run that finds nothing
// changed. Also the PNG writer beside libpng as the catalogue set it up before and Qt's, on the
// same pictures, and the writer's settings against each other for each kind of picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_build.h"
#include "catalog/content_hash.h"
#include "catalog/png_file.h"
#include "package/package_summary.h"
#include "platform/regular_file.h"

namespace {

namespace fs = std::filesystem;
using korvane::package::Picture;

constexpr int kPackages = 400;

struct Collection {
  QTemporaryDir dir;
  std::string maps;
  std::vector<std::string> packages;
  // The decoded screenshots of each distinct sample, and which sample each package is.
  std::vector<std::vector<Picture>> sample_shots;
  std::vector<std::size_t> sample_of;
};

const Collection& TheCollection() {
  static Collection collection = [] {
    Collection made;
    const std::string samples = made.dir.path().toStdString() + "/samples";
    made.maps = made.dir.path().toStdString() + "/maps";
    const std::string program =
        fs::read_symlink("/proc/self/exe").parent_path().string() + "/make_samples";
    if (std::system((program + " " + samples + " >/dev/null").c_str()) != 0) return made;
    std::vector<std::string> originals;
    for (const auto& entry : fs::directory_iterator(samples)) originals.push_back(entry.path());
    std::sort(originals.begin(), originals.end());
    for (int i = 0; i < kPackages; ++i) {
      const std::string& original = originals[static_cast<std::size_t>(i) % originals.size()];
      const std::string folder = made.maps + "/set" + std::to_string(i / 50);
      fs::create_directories(folder);
      const std::string copy =
          folder + "/" + std::to_string(i) + "-" + fs::path(original).filename().string();
      std::error_code error;
      fs::create_hard_link(original, copy, error);
      if (error) fs::copy_file(original, copy);
      made.packages.push_back(copy);
      made.sample_of.push_back(static_cast<std::size_t>(i) % originals.size());
    }
    for (const std::string& original : originals) {
      std::vector<Picture>& shots = made.sample_shots.emplace_back();
      for (auto& shot : korvane::package::ReadPackageSummary(original).screenshots) {
        if (shot.picture) shots.push_back(std::move(*shot.picture));
      }
    }
    return made;
  }();
  return collection;
}

korvane::catalog::CatalogReport Catalogue(const std::string& out, int jobs) {
  korvane::catalog::CatalogObserver quiet;
  return korvane::catalog::BuildCatalog({{TheCollection().maps}, out, jobs, false, {}}, quiet);
}

void BM_FirstRun(benchmark::State& state) {
  const Collection& collection = TheCollection();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    state.ResumeTiming();
    const auto report = Catalogue(out.path().toStdString(), static_cast<int>(state.range(0)));
    if (report.read != collection.packages.size()) state.SkipWithError("not every package read");
    state.PauseTiming();
    out.remove();
    state.ResumeTiming();
  }
  state.counters["maps/s"] =
      benchmark::Counter(kPackages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstRun)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_SecondRun(benchmark::State& state) {
  QTemporaryDir out;
  Catalogue(out.path().toStdString(), 2);
  for (auto _ : state) {
    const auto report = Catalogue(out.path().toStdString(), 2);
    if (report.read != 0) state.SkipWithError("a package was read again");
  }
}
BENCHMARK(BM_SecondRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Part one: every package's bytes read once, as the first run needs them for the hash.
void BM_PartReadBytes(benchmark::State& state) {
  const Collection& collection = TheCollection();
  std::vector<char> buffer(4 << 20);
  for (auto _ : state) {
    for (const std::string& path : collection.packages) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  }
}
BENCHMARK(BM_PartReadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The content hash over one package's bytes in memory, beside memchr's pass over as many.
void BM_PartHash(benchmark::State& state) {
  const Collection& collection = TheCollection();
  const korvane::Result<std::vector<std::uint8_t>> read =
      korvane::ReadRegularFile(collection.packages.front());
  if (!read) state.SkipWithError("cannot read the package");
  const std::vector<std::uint8_t> bytes = read ? *read : std::vector<std::uint8_t>();
  // memchr must pass over every byte: it looks for one that is not there.
  const std::vector<std::uint8_t> zeros(bytes.size());
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(std::memchr(zeros.data(), 1, zeros.size()));
    } else {
      benchmark::DoNotOptimize(korvane::catalog::ContentHash(bytes));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.SetLabel(state.range(0) == 0 ? "memchr" : "content hash");
}
BENCHMARK(BM_PartHash)->Arg(0)->Arg(1);

// Part two: every PNG the first run writes, the thumbnails' scaling included, each a new
// file in a fresh folder as in a first run (writing one name over and over costs more: the
// file system flushes a file truncated and written again).
void BM_PartEncodePngs(benchmark::State& state) {
  const Collection& collection = TheCollection();
  std::size_t pictures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    const std::string folder = out.path().toStdString() + "/";
    state.ResumeTiming();
    pictures = 0;
    for (const std::size_t sample : collection.sample_of) {
      const std::vector<Picture>& shots = collection.sample_shots[sample];
      for (const Picture& shot : shots) {
        if (!korvane::catalog::WritePng(folder + std::to_string(pictures++) + ".png",
                                        korvane::catalog::RowsOf(shot),
                                        korvane::catalog::PictureKind::kDecodedScreenshot)) {
          state.SkipWithError("a PNG could not be written");
        }
      }
      if (!shots.empty()) {
        if (!korvane::catalog::WritePng(
                folder + std::to_string(pictures++) + ".png",
                korvane::catalog::RowsOf(korvane::catalog::FitInside(shots.front(), 256, 128)),
                korvane::catalog::PictureKind::kSmooth)) {
          state.SkipWithError("a PNG could not be written");
        }
      }
    }
    state.PauseTiming();
    out.remove();
    state.ResumeTiming();
  }
  state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_PartEncodePngs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The PNG writers on the distinct sample pictures, written to a file each: ours, libpng as the
// catalogue set it up before (RGBA, zlib level 1, the Sub filter), and Qt's writer at level 1
// (quality 89 in Qt's mapping) and at its default. Same pixels in, same pixels out; the counter
// gives the bytes.
std::vector<Picture> DistinctPictures() {
  std::vector<Picture> pictures;
  for (const auto& shots : TheCollection().sample_shots)
    pictures.insert(pictures.end(), shots.begin(), shots.end());
  return pictures;
}

std::vector<Picture> DistinctThumbnails() {
  std::vector<Picture> thumbnails;
  for (const auto& shots : TheCollection().sample_shots) {
    if (!shots.empty()) thumbnails.push_back(korvane::catalog::FitInside(shots.front(), 256, 128));
  }
  return thumbnails;
}

// Before: libpng, errors by longjmp (nothing with a destructor lives in here).
bool LibpngWrite(const std::string& path, const Picture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(picture.rgba.data() + y * picture.width * 4);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

// Arg 0: the shots, 1: the thumbnails.
std::vector<Picture> PicturesOfKind(std::int64_t kind) {
  return kind == 0 ? DistinctPictures() : DistinctThumbnails();
}

void BM_PngOurs(benchmark::State& state) {
  const std::vector<Picture> pictures = PicturesOfKind(state.range(0));
  const auto kind = state.range(0) == 0 ? korvane::catalog::PictureKind::kDecodedScreenshot
                                        : korvane::catalog::PictureKind::kSmooth;
  QTemporaryDir out;
  const std::string file = out.path().toStdString() + "/picture.png";
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Picture& picture : pictures) {
      if (!korvane::catalog::WritePng(file, korvane::catalog::RowsOf(picture), kind)) {
        state.SkipWithError("a PNG could not be written");
      }
      bytes += fs::file_size(file);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngLibpngBefore(benchmark::State& state) {
  const std::vector<Picture> pictures = PicturesOfKind(state.range(0));
  QTemporaryDir out;
  const std::string file = out.path().toStdString() + "/picture.png";
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Picture& picture : pictures) {
      LibpngWrite(file, picture);
      bytes += fs::file_size(file);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngLibpngBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngQImage(benchmark::State& state) {
  const std::vector<Picture> pictures = DistinctPictures();
  QTemporaryDir out;
  const QString file = out.filePath("picture.png");
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Picture& picture : pictures) {
      const QImage image(picture.rgba.data(), picture.width, picture.height, picture.width * 4,
                         QImage::Format_RGBA8888);
      image.save(file, "PNG", static_cast<int>(state.range(0)));
      bytes += fs::file_size(file.toStdString());
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngQImage)->Arg(89)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The settings the writer chooses from, encoded in memory: kind (0 shots, 1 thumbnails),
// libdeflate level, filter (0 none, 1 Sub).
void BM_PngSettings(benchmark::State& state) {
  const std::vector<Picture> pictures = PicturesOfKind(state.range(0));
  const korvane::catalog::PngSettings settings{
      static_cast<int>(state.range(1)), static_cast<korvane::catalog::PngFilter>(state.range(2))};
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Picture& picture : pictures) {
      bytes += korvane::catalog::EncodePng(korvane::catalog::RowsOf(picture), settings).size();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngSettings)
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4, 6, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
