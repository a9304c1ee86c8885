#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collection/map_needs.h"
#include "package/byte_source.h"

namespace korvane::collection {

// The header GUID that names one build of a package, and where it lies.
using PackageGuid = std::array<std::uint8_t, 16>;
inline constexpr std::uint64_t kPackageGuidAt = 36;

// 32 upper-case hex digits, byte by byte as stored (the form cache.ini uses for its keys).
std::string GuidText(const PackageGuid& guid);

// What the resolver needs to know of a package that provides a dependency.
struct PackageFacts {
  std::vector<std::uint64_t> export_keys;  // sorted hashes of path and class; see LackingObjects
  std::vector<NeededPackage> needs;        // the packages it imports in turn
  PackageGuid guid{};
  std::string error;  // its tables cannot be read; nothing above holds then
};

// Reads the tables of the package `package_name` (its base name) from `source`.
PackageFacts ReadPackageFacts(package::ByteSource& source, std::string_view package_name);
// The same for a file, named by its base name.
PackageFacts ReadPackageFactsOfFile(const std::string& path);

// The objects of `needed` that the package lacks: no export of the same path below the package
// and the same class (letter case ignored).
std::vector<NeededObject> LackingObjects(const NeededPackage& needed, const PackageFacts& facts);

}  // namespace korvane::collection
