#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "convert/image.h"

namespace korvane {

// The picture of a bitmap of the kinds other programs write: 1-, 4- and 8-bit palettes (run-
// length packed or not), 16- and 32-bit pixels with or without bit masks, the old core header.
// Nothing when the bytes do not hold such a bitmap whole. Alpha is dropped.
std::optional<Image> DecodeOtherBitmap(std::span<const std::uint8_t> file);

}  // namespace korvane
