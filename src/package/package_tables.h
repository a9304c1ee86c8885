#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "package/byte_source.h"

namespace korvane::package {

inline constexpr std::uint32_t kPackageTag = 0x9E2A83C1;
inline constexpr std::uint32_t kHasStack = 0x02000000;  // object flag: a state frame leads

struct PackageHeader {
  std::uint16_t version = 0;
  std::uint16_t licensee_version = 0;
  std::uint32_t flags = 0;
  std::int32_t name_count = 0;
  std::int32_t name_offset = 0;
  std::int32_t export_count = 0;
  std::int32_t export_offset = 0;
  std::int32_t import_count = 0;
  std::int32_t import_offset = 0;
  std::uint64_t header_end = 0;  // past the generations
};

struct ImportEntry {
  std::int32_t class_package = 0;  // name indices
  std::int32_t class_name = 0;
  std::int32_t outer = 0;  // object reference
  std::int32_t object_name = 0;
};

struct ExportEntry {
  std::int32_t class_ref = 0;  // 0: the export is itself a class
  std::int32_t super_ref = 0;
  std::int32_t outer = 0;
  std::int32_t object_name = 0;
  std::uint32_t flags = 0;
  std::int64_t serial_size = 0;
  std::int64_t serial_offset = 0;
};

// The header and the name, import and export tables of one package. Object references are
// as the package writes them: 0 none, r > 0 export r-1, r < 0 import -r-1. Every index and
// reference in the tables is checked on reading, so the lookups below cannot go astray.
class PackageTables {
 public:
  // Throws PackageError: "not an Unreal package", an unsupported version, or a damaged table.
  static PackageTables Read(ByteSource& source);

  const PackageHeader& header() const { return header_; }
  std::size_t name_count() const { return name_starts_.size() - 1; }
  const std::vector<ImportEntry>& imports() const { return imports_; }
  const std::vector<ExportEntry>& exports() const { return exports_; }

  std::string_view Name(std::int32_t index) const;
  // Inline: the tables check every entry's indices with these while they are read.
  bool IsNameIndex(std::int64_t index) const { return index >= 0 && index < header_.name_count; }
  bool IsReference(std::int64_t reference) const {
    return reference >= -static_cast<std::int64_t>(header_.import_count) &&
           reference <= header_.export_count;
  }
  const ExportEntry* Export(std::int32_t reference) const;  // null unless an export
  const ImportEntry* Import(std::int32_t reference) const;  // null unless an import

  std::string ObjectName(std::int32_t reference) const;
  // Outer names and the object's own, outermost first, joined by dots ("Group.Shot1").
  std::string ObjectPath(std::int32_t reference) const;
  // Whether `reference` is the engine's class `class_name`: an import of class Class whose
  // outer is the import Engine. A package's own class of the same name is not.
  bool IsEngineClass(std::int32_t reference, std::string_view class_name) const;
  // The class of an object for messages: its class's name, "Class" for a class export.
  std::string ClassName(std::int32_t reference) const;
  // The first export whose class is the engine's `class_name`; 0 when there is none.
  std::int32_t FindExportOfClass(std::string_view class_name) const;

 private:
  // One table each, after Read has read the header and checked where the tables lie.
  void ReadNames(ByteSource& source);
  void ReadImports(ByteSource& source);
  void ReadExports(ByteSource& source);

  PackageHeader header_;
  // Every name's text back to back; name i is [starts[i], starts[i + 1]).
  std::string name_pool_;
  std::vector<std::uint32_t> name_starts_{0};
  std::vector<ImportEntry> imports_;
  std::vector<ExportEntry> exports_;
};

}  // namespace korvane::package
