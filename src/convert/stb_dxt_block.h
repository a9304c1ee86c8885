#pragma once

#include <cstdint>

namespace korvane {

// stb_dxt's DXT1 fit of one 4 x 4 block of RGBA pixels (row by row, opaque) in its
// high-quality mode: 8 bytes to `out`.
void StbDxt1Block(const std::uint8_t* rgba, std::uint8_t* out);

}  // namespace korvane
