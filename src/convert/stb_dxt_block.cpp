#include "convert/stb_dxt_block.h"

// The header carries its own code; it is compiled here once, kept to this file (static), with
// the warnings of a library we do not change turned off.
#include <cstring>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
#pragma GCC diagnostic pop

namespace korvane {

void StbDxt1Block(const std::uint8_t* rgba, std::uint8_t* out) {
  stb_compress_dxt_block(out, rgba, 0, STB_DXT_HIGHQUAL);
}

}  // namespace korvane
