#pragma once

// The optional cross-fade library, loaded by the viewer at run time from the program folder.
//
// The viewer hands over its pictures as surfaces: the pixel data of a 32-bit image (four bytes
// per pixel, any byte order) with its size and its line length in bytes. Every pixel of the
// destination rectangle becomes a mix of its own colour and the matching source pixel, byte by
// byte, with the weight alpha/255 for the source:
//   d = (d * (255 - alpha) + s * alpha + 127) / 255
// so alpha 0 leaves the destination as it was and alpha 255 copies the source. When the two
// rectangles differ in size, the source rectangle is stretched over the destination one
// (nearest pixel). Both rectangles are clipped to their surfaces; pixels that fall outside
// either surface are left alone. Nothing outside the surfaces is ever read or written.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AlphaSurface {
  void* bits;      // first byte of the top line
  int32_t width;   // pixels per line
  int32_t height;  // lines
  int32_t stride;  // bytes from one line to the next, at least 4 * width
} AlphaSurface;

// Returns 1 when the call was carried out, 0 when a surface is missing or malformed, a size
// is not positive or alpha lies outside 0..255 (the destination is then untouched).
int32_t AlphaBlending(const AlphaSurface* dst, int32_t dst_x, int32_t dst_y, int32_t dst_width,
                      int32_t dst_height, const AlphaSurface* src, int32_t src_x, int32_t src_y,
                      int32_t src_width, int32_t src_height, int32_t alpha);

typedef int32_t (*AlphaBlendingFunction)(const AlphaSurface*, int32_t, int32_t, int32_t, int32_t,
                                         const AlphaSurface*, int32_t, int32_t, int32_t, int32_t,
                                         int32_t);

#ifdef __cplusplus
}
#endif
