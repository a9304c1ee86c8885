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

// The imports of a package for each object it takes from another.
inline void AddImports(fixtures::TablePackageBuilder& package,
                       const std::vector<MapImport>& imports) {
  for (const MapImport& item : imports) {
    package.EngineClass(item.class_name);
    std::int32_t outer = package.Import("Core", "Package", 0, item.package);
    if (!item.group.empty()) outer = package.Import("Core", "Package", outer, item.group);
    package.Import("Engine", item.class_name, outer, item.object);
  }
}

inline std::vector<std::uint8_t> MapPackage(const std::vector<MapImport>& imports,
                                            std::string_view song) {
  fixtures::TablePackageBuilder map;
  AddImports(map, imports);
  map.LevelInfo(song.empty() ? map.Properties().Finish()
                             : map.Properties().Str("Song", song).Finish());
  return map.Build();
}

// A package that exports the given objects (group, object, Engine class), groups included,
// and takes `imports` from others.
inline std::vector<std::uint8_t> ProviderPackage(const std::vector<MapImport>& exports,
                                                 const std::vector<MapImport>& imports = {}) {
  fixtures::TablePackageBuilder package;
  AddImports(package, imports);
  for (const MapImport& item : exports) {
    const std::int32_t class_ref = package.EngineClass(item.class_name);
    const std::int32_t outer = item.group.empty() ? 0 : package.Group(item.group);
    package.ExportData(class_ref, outer, item.object, 0x00070004, package.Properties().Finish());
  }
  return package.Build();
}

// The same package as another build: its header GUID made from `seed`.
inline std::vector<std::uint8_t> WithGuid(std::vector<std::uint8_t> bytes, std::uint8_t seed) {
  for (std::size_t i = 36; i < 52 && i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(seed + i);
  }
  return bytes;
}

inline std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace korvane::testing
