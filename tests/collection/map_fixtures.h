#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/table_package_builder.h"

// Packages for the dependency tests: a map that takes objects from other packages, and the
// packages that provide them.
namespace korvane::testing {

// What a map imports: "MyTex.Walls.Brick" of class Engine.Texture, and so on.
struct MapImport {
  std::string_view package;
  std::string_view group;  // empty: the object sits right in the package
  std::string_view object;
  std::string_view class_name;  // an Engine class
};

inline std::vector<std::uint8_t> MapPackage(const std::vector<MapImport>& imports,
                                            std::string_view song) {
  fixtures::TablePackageBuilder map;
  for (const MapImport& item : imports) {
    map.EngineClass(item.class_name);
    std::int32_t outer = map.Import("Core", "Package", 0, item.package);
    if (!item.group.empty()) outer = map.Import("Core", "Package", outer, item.group);
    map.Import("Engine", item.class_name, outer, item.object);
  }
  map.LevelInfo(song.empty() ? map.Properties().Finish()
                             : map.Properties().Str("Song", song).Finish());
  return map.Build();
}

// A package that exports the given objects (group, object, Engine class), groups included.
inline std::vector<std::uint8_t> ProviderPackage(const std::vector<MapImport>& exports) {
  fixtures::TablePackageBuilder package;
  for (const MapImport& item : exports) {
    const std::int32_t class_ref = package.EngineClass(item.class_name);
    const std::int32_t outer = item.group.empty() ? 0 : package.Group(item.group);
    package.ExportData(class_ref, outer, item.object, 0x00070004, package.Properties().Finish());
  }
  return package.Build();
}

inline std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace korvane::testing
