#include "catalog/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace korvane::catalog {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng would print its errors and warnings on stderr, from every thread at once; the error
// is kept instead, for the caller to name the file. Its cause is the errno of the failed write.
struct PngFailure {
  int error = 0;
};

[[noreturn]] void KeepError(png_structp png, png_const_charp /*message*/) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->error = errno != 0 ? errno : EIO;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng reports errors by longjmp, so nothing with a destructor lives in here.
bool EncodeRows(png_structp png, png_infop info, std::FILE* file, int width, int height,
                png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

bool EncodePng(std::FILE* file, const package::Picture& picture, PngFailure& failure) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(picture.rgba.data() + y * stride);
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  const bool ok =
      info != nullptr && EncodeRows(png, info, file, picture.width, picture.height, rows.data());
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return ok;
}

// The share of each source index in each destination index of one axis.
struct Tap {
  int first;
  std::vector<float> weights;
};

std::vector<Tap> Taps(int source, int target) {
  std::vector<Tap> taps(static_cast<std::size_t>(target));
  const double scale = static_cast<double>(source) / target;
  for (int d = 0; d < target; ++d) {
    const double from = d * scale;
    const double to = (d + 1) * scale;
    Tap& tap = taps[static_cast<std::size_t>(d)];
    tap.first = static_cast<int>(std::floor(from));
    for (int s = tap.first; s < source && s < to; ++s) {
      tap.weights.push_back(
          static_cast<float>((std::min<double>(s + 1, to) - std::max<double>(s, from)) / scale));
    }
  }
  return taps;
}

}  // namespace

bool WritePng(const std::string& path, const package::Picture& picture) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbe"));
  if (!file) return false;
  PngFailure failure;
  errno = 0;
  if (!EncodePng(file.get(), picture, failure)) {
    file.reset();
    errno = failure.error != 0 ? failure.error : ENOMEM;
    return false;
  }
  return std::fflush(file.get()) == 0 && std::fclose(file.release()) == 0;
}

package::Picture FitInside(const package::Picture& picture, int width, int height) {
  const double scale = std::min(static_cast<double>(width) / picture.width,
                                static_cast<double>(height) / picture.height);
  package::Picture fitted;
  fitted.width = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, width);
  fitted.height = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, height);
  fitted.rgba.resize(static_cast<std::size_t>(fitted.width) * fitted.height * 4);
  const std::vector<Tap> across = Taps(picture.width, fitted.width);
  const std::vector<Tap> down = Taps(picture.height, fitted.height);
  const auto source = [&](int x, int y) {
    return picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
  };
  std::uint8_t* out = fitted.rgba.data();
  for (const Tap& row : down) {
    for (const Tap& column : across) {
      // Colour weighted by alpha, so that transparent pixels lend no colour to the edge.
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < row.weights.size(); ++j) {
        for (std::size_t i = 0; i < column.weights.size(); ++i) {
          const std::uint8_t* p =
              source(column.first + static_cast<int>(i), row.first + static_cast<int>(j));
          const float weight = row.weights[j] * column.weights[i];
          const float alpha = weight * p[3];
          sum[0] += alpha * p[0];
          sum[1] += alpha * p[1];
          sum[2] += alpha * p[2];
          sum[3] += alpha;
        }
      }
      for (int c = 0; c < 3; ++c) {
        out[c] = sum[3] > 0
                     ? static_cast<std::uint8_t>(std::clamp(sum[c] / sum[3] + 0.5f, 0.f, 255.f))
                     : 0;
      }
      out[3] = static_cast<std::uint8_t>(std::clamp(sum[3] + 0.5f, 0.f, 255.f));
      out += 4;
    }
  }
  return fitted;
}

}  // namespace korvane::catalog
