#pragma once

#include <string>

#include "support/package_builder.h"
#include "support/pictures.h"

namespace korvane::bench {

inline constexpr std::size_t kSpreadPackageBytes = 20u << 20;

// What the screenshots show: drawn gradients and edges, cheap to encode, or the same with
// per-pixel noise, as a rendered scene's textures make them (about 40 times dearer to encode).
enum class ShotPictures { kDrawn, kTextured };

// A 20 MB package: the info block near the start, `count` screenshots of `kind` spread over
// noise (as texture and mesh data look), noise to the end. Answers the file's path.
inline std::string WriteSpreadPackage(const std::string& folder, const std::string& name,
                                      const std::string& title, ScreenshotKind kind, int count,
                                      ShotPictures pictures = ShotPictures::kDrawn) {
  fixtures::PackageBuilder builder;
  builder.RandomFiller(300000, 1);
  builder.MapInfo(fixtures::MapInfoBlock(title, "Bench", "Track", "XGame.xDeathMatch"));
  const std::size_t gap = kSpreadPackageBytes / static_cast<std::size_t>(count + 1) / 2;
  for (int i = 0; i < count; ++i) {
    builder.RandomFiller(gap, 10 + static_cast<std::uint32_t>(i));
    fixtures::ScreenshotLayout layout(kind, i + 1);
    if (pictures == ShotPictures::kTextured) {
      layout.picture = fixtures::MakeTexturedPicture(512, 256, i + 1);
    }
    builder.Screenshot(layout);
  }
  builder.RandomFiller(kSpreadPackageBytes - builder.bytes().size(), 99);
  return builder.WriteFile(folder, name);
}

}  // namespace korvane::bench
