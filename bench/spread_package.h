#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "support/package_builder.h"
#include "support/pictures.h"
#include "support/table_package_builder.h"

namespace korvane::bench {

inline constexpr std::size_t kSpreadPackageBytes = 20u << 20;

// What the screenshots show: drawn gradients and edges, cheap to encode, or the same with
// per-pixel noise, as a rendered scene's textures make them (about 40 times dearer to encode).
enum class ShotPictures { kDrawn, kTextured };

// A 20 MB package: the info block near the start, `count` screenshots of `kind` spread over
// noise (as texture and mesh data look), noise to the end, then tables whose level names the
// screenshots as textures where the scan finds them. Answers the file's path.
inline std::string WriteSpreadPackage(const std::string& folder, const std::string& name,
                                      const std::string& title, ScreenshotKind kind, int count,
                                      ShotPictures pictures = ShotPictures::kDrawn) {
  fixtures::PackageBuilder builder;
  fixtures::TablePackageBuilder tables;
  builder.RandomFiller(300000, 1);
  builder.MapInfo(fixtures::MapInfoBlock(title, "Bench", "Track", "XGame.xDeathMatch"));
  const std::int32_t group = tables.Group("Shots");
  std::vector<std::int32_t> shots;
  const std::size_t gap = kSpreadPackageBytes / static_cast<std::size_t>(count + 1) / 2;
  for (int i = 0; i < count; ++i) {
    builder.RandomFiller(gap, 10 + static_cast<std::uint32_t>(i));
    fixtures::TextureLayout texture;
    texture.format = fixtures::ScreenshotTextureFormat(kind);
    const QSize size = fixtures::ScreenshotSize(kind);
    texture.mips = {{size.width(), size.height(), {}}};
    const std::vector<std::uint8_t> tags = tables.TextureProperties(texture);
    const std::size_t start = builder.bytes().size();
    builder.Bytes(tags);
    fixtures::ScreenshotLayout layout(kind, i + 1);
    if (pictures == ShotPictures::kTextured) {
      layout.picture = fixtures::MakeTexturedPicture(512, 256, i + 1);
    }
    builder.Screenshot(layout);
    shots.push_back(tables.Export(tables.EngineClass("Texture"), group,
                                  "Shot" + std::to_string(i + 1), 0x000F0004, start,
                                  builder.bytes().size() - start));
  }
  builder.RandomFiller(kSpreadPackageBytes - builder.bytes().size(), 99);
  tables.StartFrom(builder.bytes());
  tables.LevelSummary(tables.Properties()
                          .Str("Title", title)
                          .Str("Author", "Bench")
                          .Object("Screenshot", tables.MaterialSequence("Seq", group, shots))
                          .Finish());
  tables.LevelInfo(tables.Properties()
                       .Str("DefaultGameType", "XGame.xDeathMatch")
                       .Str("Song", "Track")
                       .Finish());
  const std::vector<std::uint8_t> bytes = tables.Build();
  const std::string path = folder + (folder.ends_with('/') ? "" : "/") + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace korvane::bench
