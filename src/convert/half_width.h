#pragma once

#include <optional>
#include <string>

#include "convert/convert_context.h"
#include "convert/image.h"

namespace korvane {

// Builds a 512 x 256 screenshot from the bitmap of a 256 x 256 picture that was decoded as
// 512 x 256 DXT1: the picture's pixels sit in the odd groups of four columns. Each of them is
// drawn twice side by side on the canvas (canvas columns 0 and 1 keep what they held; even
// groups and source column 511 are dropped). The canvas replaces the bitmap, which is then
// converted to <stem>DDS. `bitmap` is
// the bitmap's picture when the caller has it (as the converter saved it); otherwise the file
// is read, and a bitmap that cannot be read changes nothing.
void WidenHalfWidth(const std::string& bitmap_name, Image& canvas, const ConvertContext& context,
                    std::optional<Image> bitmap = std::nullopt);

// The source column shown at canvas columns 2 * column_pair and 2 * column_pair + 1, for
// column_pair 1 to 255: the columns of the odd groups of four, in order.
constexpr int WidenedSourceColumn(int column_pair) {
  return 8 * ((column_pair - 1) / 4) + 4 + (column_pair - 1) % 4;
}

}  // namespace korvane
