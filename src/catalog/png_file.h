#pragma once

#include <string>

#include "package/texture_decode.h"

namespace korvane::catalog {

// Writes `picture` as an 8-bit RGBA PNG (libpng, fast zlib level: pictures are written once
// per map and read by a browser, where size matters less than the time of a whole
// collection). False, with errno saying why, when the file could not be written completely;
// nothing is printed.
bool WritePng(const std::string& path, const package::Picture& picture);

// The picture scaled to fit inside width x height with its aspect kept (at least 1 x 1),
// each output pixel the area average of the source pixels it covers (alpha-weighted), so a
// thumbnail of a large screenshot stays smooth; a small picture is enlarged the same way.
package::Picture FitInside(const package::Picture& picture, int width, int height);

}  // namespace korvane::catalog
