#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/byte_source.h"
#include "package/package_summary.h"
#include "package/package_tables.h"
#include "package/texture_decode.h"

namespace korvane::package {

inline constexpr int kMaxTextureSide = 4096;
inline constexpr int kMaxMips = 16;

// Reads texture export `reference` into `shot`: its format, the size of its first mip and,
// for a format this reader decodes, whether that mip is whole and, if `wants` it (or is
// empty), the mip as a picture. Damage throws PackageError and `shot` keeps what was known by
// then; damaged property values go to `errors`.
void ReadTexture(ByteSource& source, const PackageTables& tables, std::int32_t reference,
                 const WantsPicture& wants, SummaryScreenshot& shot,
                 std::vector<std::string>& errors);

// The colours of a Palette export, padded to 256 entries with opaque black.
Palette ReadPalette(ByteSource& source, const PackageTables& tables, std::int32_t reference);

}  // namespace korvane::package
