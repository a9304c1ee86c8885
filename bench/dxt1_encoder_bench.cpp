// The DXT1 encoders side by side on four 512 x 256 screenshots, each encoded as the cache gets
// it (the whole mip chain, block-parallel): libsquish's cluster fit (`--quality best`, the
// baseline), stb_dxt's high-quality mode (the default), libsquish's range and iterative
// cluster fits. Counters: the PSNR of the top levels against the source pixels (all four
// pictures' pixels together, and the worst picture), process CPU time beside real time.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "convert/picture_compare.h"
#include "support/pictures.h"
#include "viewer/image_bridge.h"

namespace {

using korvane::Dxt1Fit;
namespace fixtures = korvane::fixtures;

// 0: textured, as rendered scenes look (the pictures an export spends its encoding time on);
// 1: drawn, as the sample maps' screenshots (flat areas and sharp edges); 2: textured after a
// DXT1 round trip, as a DXT3 or square DXT screenshot is when it is re-encoded; 3: textured,
// softened (scaled to half and back).
enum Pictures { kTextured, kDrawn, kWasDxt1, kSoft };

const std::vector<korvane::Image>& Screenshots(int which) {
  static std::vector<korvane::Image> sets[4];
  std::vector<korvane::Image>& set = sets[which];
  if (!set.empty()) return set;
  for (int number = 1; number <= 4; ++number) {
    QImage drawn = which == kDrawn ? fixtures::MakePicture(512, 256, number)
                                   : fixtures::MakeTexturedPicture(512, 256, number);
    if (which == kSoft) {
      drawn = drawn.scaled(256, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .scaled(512, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    korvane::Image picture = korvane::FromQImage(drawn);
    if (which == kWasDxt1) {
      picture = korvane::DecodeDxt(
          *korvane::ParseDds(korvane::EncodeDxt1Dds(picture, korvane::Dxt1Fit::kSquishCluster)));
    }
    set.push_back(std::move(picture));
  }
  return set;
}

// The PSNR of all the pictures' pixels together (from their mean squared error) and of the
// worst one.
void CountPsnr(benchmark::State& state, const std::vector<korvane::Image>& sources,
               const std::vector<std::vector<std::uint8_t>>& files) {
  double squared = 0;
  double worst = 99;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const double psnr =
        korvane::ComparePictures(korvane::DecodeDxt(*korvane::ParseDds(files[i])), sources[i]).psnr;
    worst = std::min(worst, psnr);
    squared += 255.0 * 255.0 / std::pow(10.0, psnr / 10.0);
  }
  state.counters["PSNR_dB"] =
      10.0 * std::log10(255.0 * 255.0 * static_cast<double>(files.size()) / squared);
  state.counters["worst_dB"] = worst;
}

const char* FitName(Dxt1Fit fit) {
  switch (fit) {
    case Dxt1Fit::kStbHighQuality:
      return "stb_dxt high quality";
    case Dxt1Fit::kSquishCluster:
      return "squish cluster fit";
    case Dxt1Fit::kSquishRange:
      return "squish range fit";
    default:
      return "squish iterative cluster fit";
  }
}

// Arguments: the pictures, the fit.
void BM_EncodeFourScreenshots(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const auto fit = static_cast<Dxt1Fit>(state.range(1));
  const std::vector<korvane::Image>& sources = Screenshots(which);
  std::vector<std::vector<std::uint8_t>> files(sources.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      files[i] = korvane::EncodeDxt1Dds(sources[i], fit);
    }
    benchmark::DoNotOptimize(files.data());
  }
  CountPsnr(state, sources, files);
  static const char* const kPictures[] = {"textured", "drawn", "textured, was DXT1",
                                          "soft textured"};
  state.SetLabel(std::string(FitName(fit)) + ", " + kPictures[which]);
}
// Interleaved: each kind of picture with every fit in turn, the baseline first.
BENCHMARK(BM_EncodeFourScreenshots)
    ->ArgsProduct({{kTextured, kDrawn, kWasDxt1, kSoft},
                   {static_cast<int>(Dxt1Fit::kSquishCluster),
                    static_cast<int>(Dxt1Fit::kStbHighQuality),
                    static_cast<int>(Dxt1Fit::kSquishRange),
                    static_cast<int>(Dxt1Fit::kSquishIterativeCluster)}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
