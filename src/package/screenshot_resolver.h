#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/byte_source.h"
#include "package/package_summary.h"
#include "package/package_tables.h"

namespace korvane::package {

inline constexpr int kMaxMaterialDepth = 4;
inline constexpr int kMaxScreenshots = 8;

// The pictures a Screenshot reference stands for: a texture itself, or the distinct
// materials of a MaterialSequence's items in item order (sequences within sequences are
// followed a few levels deep, each object once). A texture in another package is reported by
// its path, without a picture. Pictures are decoded as `wants` asks (all when empty). Damage
// goes to `errors`.
std::vector<SummaryScreenshot> ResolveScreenshots(ByteSource& source, const PackageTables& tables,
                                                  std::int32_t screenshot, const WantsPicture& wants,
                                                  std::vector<std::string>& errors);

}  // namespace korvane::package
