#pragma once

#include <string>
#include <vector>

#include "package/byte_source.h"
#include "package/package_tables.h"

namespace korvane::collection {

// One object a map takes from another package.
struct NeededObject {
  std::string path;        // "Package.Group.Object", outermost first
  std::string class_name;  // "Engine.StaticMesh"
};

// A package that must be loaded before the map, with what is used from it.
struct NeededPackage {
  std::string name;
  std::vector<NeededObject> objects;  // in import table order; groups left out
  std::string usual_extension;        // "utx", "u" ...; empty when the objects do not tell
  std::string usual_folder;           // "Textures", "System" ...
};

struct MapNeeds {
  std::vector<NeededPackage> packages;  // in import table order
  std::string song;                     // LevelInfo.Song; empty when the map has no music
  std::vector<std::string> errors;      // damage met while reading the level's fields
};

// The usual file and folder of an object of class `class_name` (no package): {"utx",
// "Textures"} for a material; empty texts for a class no rule covers.
struct UsualHome {
  std::string_view extension;
  std::string_view folder;
};
UsualHome UsualHomeOfClass(std::string_view class_name);

// The packages the package in `tables` imports, with what it takes from each. Throws
// PackageError when an import's outer chain is damaged.
std::vector<NeededPackage> ReadNeededPackages(const package::PackageTables& tables);

// What the map in `tables` needs: its packages and its music.
MapNeeds ReadMapNeeds(package::ByteSource& source, const package::PackageTables& tables);

struct MapNeedsRead {
  bool read = false;
  MapNeeds needs;
  std::string error;  // why the map's tables cannot be read, when not read
};
// The same of a whole package, its tables read first.
MapNeedsRead TryReadMapNeeds(package::ByteSource& source);
// The same of a package file.
MapNeedsRead ReadMapNeedsFile(const std::string& path);

}  // namespace korvane::collection
