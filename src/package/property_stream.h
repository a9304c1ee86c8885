#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "package/byte_cursor.h"
#include "package/package_tables.h"

namespace korvane::package {

enum class PropertyType : std::uint8_t {
  kByte = 1,
  kInt = 2,
  kBool = 3,
  kFloat = 4,
  kObject = 5,
  kName = 6,
  kClass = 8,
  kArray = 9,
  kStruct = 10,
  kVector = 11,
  kRotator = 12,
  kStr = 13,
  kMap = 14,
  kFixedArray = 15,
};

struct PropertyTag {
  std::string_view name;
  PropertyType type = PropertyType::kByte;
  std::int32_t size = 0;  // bytes of the value
  std::int32_t array_index = 0;
  std::string_view struct_name;  // for structs
  bool bool_value = false;       // for bools, which carry no value bytes
  std::uint64_t value_start = 0;

  // The tag of a wanted field: its name (case folded), the type the field has, index 0.
  bool Is(std::string_view field, PropertyType wanted) const;
};

inline constexpr int kMaxPropertyTags = 4096;
inline constexpr int kMaxStructDepth = 4;

// Called with the cursor limited to the tag's value; whatever it reads, the stream goes on
// after the value.
using PropertyVisitor = std::function<void(const PropertyTag&, ByteCursor&)>;
// Told about a value the visitor could not read (the stream itself goes on).
using PropertyErrorSink = std::function<void(const PropertyTag&, const std::string&)>;

// Reads tags from the cursor up to and including "None". A damaged tag throws PackageError
// (the stream cannot be followed past it); a damaged value goes to `errors`. `depth` counts
// enclosing structs.
void ReadProperties(ByteCursor& cursor, const PackageTables& tables, int depth,
                    const PropertyVisitor& visit, const PropertyErrorSink& errors);

// Skips an actor's state frame when the object's flags say it has one.
void SkipStateFrame(ByteCursor& cursor, std::uint32_t object_flags);

// Vector, Rotator and Color are stored as raw bytes; other structs as nested tag lists.
bool IsRawStruct(std::string_view struct_name);

// An object reference value, checked against the tables.
std::int32_t ReadObjectValue(ByteCursor& cursor, const PackageTables& tables);

}  // namespace korvane::package
