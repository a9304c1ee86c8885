/*
 * Shared helpers for the package tests, which build packages in memory with TablePackageBuilder
 * and read them back through the summary reader. ReadBytes wraps a byte vector in a memory source
 * and returns what ReadPackageSummary makes of it. SmallRgba8 gives a three-level texture whose
 * first level has known pixels. LevelPackage adds the level's summary and info objects and then
 * builds, so any texture or sequence it should point at must already be in the builder.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/byte_source.h"
#include "package/package_summary.h"
#include "support/table_package_builder.h"

namespace korvane::package {

using fixtures::MipLevel;
using fixtures::TablePackageBuilder;
using fixtures::TextureLayout;

namespace testing {

inline PackageSummary ReadBytes(const std::vector<std::uint8_t>& bytes) {
  MemoryByteSource source(bytes);
  return ReadPackageSummary(source);
}

// A 4 x 4 RGBA8 texture (stored B, G, R, A): pixel i is (i, 2i, 3i, 255).
inline TextureLayout SmallRgba8() {
  TextureLayout texture_layout;
  texture_layout.format = 5;
  MipLevel level{4, 4, {}};
  for (int i = 0; i < 16; ++i) {
    // Pixel i is stored as 3i, 2i, i, 255, so read back in R, G, B, A order it is (i, 2i, 3i,
    // 255). For i = 15 the stored bytes are 45, 30, 15, 255.
    const auto v = static_cast<std::uint8_t>(i);
    level.data.insert(level.data.end(),
                      {static_cast<std::uint8_t>(3 * v), static_cast<std::uint8_t>(2 * v), v, 255});
  }
  // The two smaller levels are flat filler of 2 x 2 x 4 = 16 and 1 x 1 x 4 = 4 bytes. The 64 bytes
  // of the 4 x 4 level are the ones whose picture the tests check.
  texture_layout.mips = {level, MipLevel{2, 2, std::vector<std::uint8_t>(16, 7)},
               MipLevel{1, 1, std::vector<std::uint8_t>(4, 9)}};
  return texture_layout;
}

// A map whose LevelSummary names `screenshot` (0: none), with LevelInfo for the game type
// and the music.
inline std::vector<std::uint8_t> LevelPackage(TablePackageBuilder& package,
                                              std::int32_t screenshot) {
  auto summary = package.Properties();
  summary.Str("Title", "Glass Harbor")
      .Str("Author", "Oren Vale")
      .Str("Description", "Two bases, one bay")
      .Int("IdealPlayerCountMin", 4)
      .Int("IdealPlayerCountMax", 8);
  if (screenshot != 0) summary.Object("Screenshot", screenshot);
  package.LevelSummary(summary.Finish());
  package.LevelInfo(package.Properties()
                        .Str("DefaultGameType", "XGame.xCTFGame")
                        .Str("Song", "KR-Tidewater")
                        .Str("Title", "Glass Harbor")
                        .Finish());
  // Build serializes everything added so far, so nothing added to the builder after this call is
  // in the returned bytes.
  return package.Build();
}

}  // namespace testing
}  // namespace korvane::package
