#include "catalog/png_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvane::catalog {

namespace {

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

// Each 2x2 square into one pixel, as the taps below would weigh it (a quarter each), in
// integers: the sums are exact either way and the quotients round alike, as no quotient of
// these sums lies nearer a half than 1/2040 without being one.
void Halve(const package::Picture& picture, package::Picture& half) {
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  std::uint8_t* out = half.rgba.data();
  for (int y = 0; y < half.height; ++y) {
    const std::uint8_t* top = picture.rgba.data() + static_cast<std::size_t>(y) * 2 * row;
    const std::uint8_t* bottom = top + row;
    for (int x = 0; x < half.width; ++x, top += 8, bottom += 8, out += 4) {
      const std::uint32_t a0 = top[3], a1 = top[7], a2 = bottom[3], a3 = bottom[7];
      const std::uint32_t alpha = a0 + a1 + a2 + a3;
      if (alpha == 4 * 255) {
        // Opaque, as screenshots are: (2 * 255 * s + 1020) / 2040 is (s + 2) / 4, no division.
        for (int c = 0; c < 3; ++c) {
          out[c] = static_cast<std::uint8_t>((top[c] + top[4 + c] + bottom[c] + bottom[4 + c] + 2) >> 2);
        }
        out[3] = 255;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t sum =
            a0 * top[c] + a1 * top[4 + c] + a2 * bottom[c] + a3 * bottom[4 + c];
        out[c] = alpha == 0 ? 0 : static_cast<std::uint8_t>((2 * sum + alpha) / (2 * alpha));
      }
      out[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
    }
  }
}

}  // namespace

package::Picture FitInside(const package::Picture& picture, int width, int height) {
  const double scale = std::min(static_cast<double>(width) / picture.width,
                                static_cast<double>(height) / picture.height);
  package::Picture fitted;
  fitted.width = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, width);
  fitted.height = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, height);
  fitted.rgba.resize(static_cast<std::size_t>(fitted.width) * fitted.height * 4);
  // A screenshot to a thumbnail is most often exactly half each way.
  if (picture.width == fitted.width * 2 && picture.height == fitted.height * 2) {
    Halve(picture, fitted);
    return fitted;
  }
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
