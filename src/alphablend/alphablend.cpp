/*
 * Blends a source rectangle of one 32-bit surface into a destination rectangle of another.
 * AlphaBlending checks both surfaces and the arguments, clips the destination rectangle to its
 * surface, maps each remaining destination pixel to a source pixel by integer scaling, skips
 * source pixels that fall off their surface, and mixes the four bytes one by one. Positions are
 * worked out in 64 bits, so products such as y * stride cannot overflow.
 */
#include "alphablend/alphablend.h"

#include <algorithm>
#include <cstdint>

namespace {

// A stride of at least 4 * width keeps each line's pixels inside that line; the product is formed
// in 64 bits so it cannot overflow.
bool SurfaceUsable(const AlphaSurface* surface) {
  return surface != nullptr && surface->bits != nullptr && surface->width > 0 &&
         surface->height > 0 &&
         static_cast<int64_t>(surface->stride) >= 4 * int64_t{surface->width};
}

uint8_t* PixelAt(const AlphaSurface& surface, int64_t x, int64_t y) {
  return static_cast<uint8_t*>(surface.bits) + y * surface.stride + x * 4;
}

uint8_t Mix(uint8_t d, uint8_t s, uint32_t alpha) {
  // Adding 127 before dividing rounds to the nearest value: d 0, s 255, alpha 128 gives (32640 +
  // 127) / 255 = 128.
  return static_cast<uint8_t>((d * (255u - alpha) + s * alpha + 127u) / 255u);
}

}  // namespace

extern "C" int32_t AlphaBlending(const AlphaSurface* dst, int32_t dst_x, int32_t dst_y,
                                 int32_t dst_width, int32_t dst_height, const AlphaSurface* src,
                                 int32_t src_x, int32_t src_y, int32_t src_width,
                                 int32_t src_height, int32_t alpha) {
  if (!SurfaceUsable(dst) || !SurfaceUsable(src) || dst_width <= 0 || dst_height <= 0 ||
      src_width <= 0 || src_height <= 0 || alpha < 0 || alpha > 255) {
    return 0;
  }
  const auto weight = static_cast<uint32_t>(alpha);
  // Only the part of the destination rectangle that lies on its surface is visited.
  const int64_t j_first = std::max<int64_t>(0, -int64_t{dst_y});
  const int64_t j_end = std::min<int64_t>(dst_height, int64_t{dst->height} - dst_y);
  const int64_t i_first = std::max<int64_t>(0, -int64_t{dst_x});
  const int64_t i_end = std::min<int64_t>(dst_width, int64_t{dst->width} - dst_x);
  for (int64_t j = j_first; j < j_end; ++j) {
    const int64_t dy = dst_y + j;
    // Nearest-pixel stretch by truncating division: src_height 10 over dst_height 20 sends rows j
    // 0 and 1 both to src_y.
    const int64_t sy = src_y + j * src_height / dst_height;
    if (sy < 0 || sy >= src->height) continue;
    for (int64_t i = i_first; i < i_end; ++i) {
      const int64_t dx = dst_x + i;
      const int64_t sx = src_x + i * src_width / dst_width;
      if (sx < 0 || sx >= src->width) continue;
      uint8_t* d = PixelAt(*dst, dx, dy);
      const uint8_t* s = PixelAt(*src, sx, sy);
      for (int c = 0; c < 4; ++c) d[c] = Mix(d[c], s[c], weight);
    }
  }
  return 1;
}
