#pragma once

#include <string>

#include "support/package_builder.h"

namespace korvane::bench {

inline constexpr std::size_t kSpreadPackageBytes = 20u << 20;

// A 20 MB package: the info block near the start, `count` screenshots of `kind` spread over
// noise (as texture and mesh data look), noise to the end. Answers the file's path.
inline std::string WriteSpreadPackage(const std::string& folder, const std::string& name,
                                      const std::string& title, ScreenshotKind kind, int count) {
  fixtures::PackageBuilder builder;
  builder.RandomFiller(300000, 1);
  builder.MapInfo(fixtures::MapInfoBlock(title, "Bench", "Track", "XGame.xDeathMatch"));
  const std::size_t gap = kSpreadPackageBytes / static_cast<std::size_t>(count + 1) / 2;
  for (int i = 0; i < count; ++i) {
    builder.RandomFiller(gap, 10 + static_cast<std::uint32_t>(i));
    builder.Screenshot(fixtures::ScreenshotLayout(kind, i + 1));
  }
  builder.RandomFiller(kSpreadPackageBytes - builder.bytes().size(), 99);
  return builder.WriteFile(folder, name);
}

}  // namespace korvane::bench
