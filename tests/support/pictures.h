#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace korvane::fixtures {

// Pictures drawn in code, so that screenshots of one package differ at a glance: `number`
// picks the pattern (gradient, stripes, rings, checkers) and the colours, and is drawn in
// seven-segment digits at the top left. The same arguments always give the same pixels.
QImage MakePicture(int width, int height, int number);

// MakePicture with per-pixel noise on top, as a rendered scene looks: the kind of picture the
// DXT1 encoder spends its time on.
QImage MakeTexturedPicture(int width, int height, int number);

// The picture at half size (2 x 2 box filter; a side of 1 stays 1).
QImage HalfSize(const QImage& picture);

enum class DxtFormat { kDxt1, kDxt3 };

// DXT blocks of one picture (libsquish, range fit: fast and good enough for fixtures).
std::vector<std::uint8_t> EncodeDxt(const QImage& picture, DxtFormat format);

// The pictures of a whole mip chain, from `picture` down to 1 x 1.
std::vector<QImage> MipChain(const QImage& picture);

// Raw pixels as map packages hold them: blue, green, red, 255 per pixel, rows top to bottom.
std::vector<std::uint8_t> RawBgrx(const QImage& picture);

}  // namespace korvane::fixtures
