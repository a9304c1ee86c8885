#include "package/package_tables.h"

#include "package/byte_cursor.h"
#include "platform/ascii_case.h"
#include "platform/little_endian.h"

namespace korvane::package {

namespace {

constexpr std::uint16_t kOldestVersion = 100;
constexpr std::uint16_t kNewestVersion = 200;
constexpr std::uint64_t kGenerationsAt = 56;
constexpr int kMaxOuterDepth = 32;
// Tables are read sequentially in large blocks.
constexpr std::size_t kTableBlock = 64 * 1024;

// Smallest entry sizes, to turn away counts the bytes cannot hold.
constexpr std::uint64_t kMinNameEntry = 5;
constexpr std::uint64_t kMinImportEntry = 7;
constexpr std::uint64_t kMinExportEntry = 12;

PackageHeader ReadHeader(ByteSource& source) {
  std::uint8_t tag[4] = {};
  if (source.size() < 36 || !source.ReadAt(0, tag) || ReadLittleEndian(tag, 0, 4) != kPackageTag) {
    throw PackageError("not an Unreal package");
  }
  ByteCursor cursor(source, 4, std::min<std::uint64_t>(source.size(), 1024));
  PackageHeader header;
  header.version = cursor.U16();
  header.licensee_version = cursor.U16();
  if (header.version < kOldestVersion || header.version > kNewestVersion) {
    throw PackageError("unsupported package version " + std::to_string(header.version));
  }
  try {
    header.flags = cursor.U32();
    header.name_count = cursor.I32();
    header.name_offset = cursor.I32();
    header.export_count = cursor.I32();
    header.export_offset = cursor.I32();
    header.import_count = cursor.I32();
    header.import_offset = cursor.I32();
    cursor.Skip(16);  // GUID
    const std::int32_t generations = cursor.I32();
    if (generations < 0 ||
        static_cast<std::uint64_t>(generations) * 8 > source.size() - kGenerationsAt) {
      throw PackageError("generation count " + std::to_string(generations) +
                         " does not fit in the file");
    }
    header.header_end = kGenerationsAt + static_cast<std::uint64_t>(generations) * 8;
  } catch (const PackageError& error) {
    ThrowWithPrefix("header: ", error);
  }
  return header;
}

void CheckTable(const char* what, std::int32_t count, std::int32_t offset, std::uint64_t min_entry,
                const PackageHeader& header, std::uint64_t file_size) {
  const std::string prefix = std::string(what) + " table: ";
  if (count < 0) throw PackageError(prefix + "negative count " + std::to_string(count));
  if (offset < 0 || static_cast<std::uint64_t>(offset) < header.header_end ||
      static_cast<std::uint64_t>(offset) > file_size) {
    const std::string text = prefix + "offset " + std::to_string(offset) + " lies outside the file";
    if (offset > 0 && static_cast<std::uint64_t>(offset) > file_size) {
      throw PackageCutShort(text);
    }
    throw PackageError(text);
  }
  if (static_cast<std::uint64_t>(count) * min_entry > file_size - offset) {
    throw PackageError(prefix + std::to_string(count) + " entries cannot fit in the " +
                       std::to_string(file_size - offset) + " bytes after it");
  }
}

// Kept out of the loops below, which stay small enough to inline their checks.
[[noreturn, gnu::cold]] void ThrowNotA(const char* what, std::int32_t value, const char* kind) {
  throw PackageError(std::string(what) + " " + std::to_string(value) + " is not " + kind);
}

std::int32_t NameIndexAt(const PackageTables& tables, ByteCursor& cursor, const char* what) {
  const std::int32_t index = cursor.CompactIndex();
  if (!tables.IsNameIndex(index)) ThrowNotA(what, index, "a name");
  return index;
}

std::int32_t CheckedReference(const PackageTables& tables, std::int32_t value, const char* what) {
  if (!tables.IsReference(value)) ThrowNotA(what, value, "an object");
  return value;
}

// Reads `count` entries from `offset` on; a damaged entry's error says which table and entry.
template <typename ReadEntry>
void EachEntry(ByteSource& source, const char* table, std::int32_t count, std::int32_t offset,
               ReadEntry&& read_entry) {
  std::int32_t entry = 0;
  try {
    ByteCursor cursor(source, static_cast<std::uint64_t>(offset), source.size(), kTableBlock);
    for (; entry < count; ++entry) read_entry(cursor);
  } catch (const PackageError& error) {
    ThrowWithPrefix(std::string(table) + " table, entry " + std::to_string(entry) + ": ", error);
  }
}

}  // namespace

PackageTables PackageTables::Read(ByteSource& source) {
  PackageTables tables;
  tables.header_ = ReadHeader(source);
  const PackageHeader& h = tables.header_;
  const std::uint64_t size = source.size();
  CheckTable("name", h.name_count, h.name_offset, kMinNameEntry, h, size);
  CheckTable("import", h.import_count, h.import_offset, kMinImportEntry, h, size);
  CheckTable("export", h.export_count, h.export_offset, kMinExportEntry, h, size);
  // Counts are bounded by the file size above, so reserving from them is safe.
  tables.ReadNames(source);
  tables.ReadImports(source);
  tables.ReadExports(source);
  return tables;
}

void PackageTables::ReadNames(ByteSource& source) {
  const std::uint64_t size = source.size();
  name_starts_.reserve(static_cast<std::size_t>(header_.name_count) + 1);
  // A guess at the text, within what the file holds: growing the pool costs more.
  name_pool_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(header_.name_count) * 16, size - header_.name_offset)));
  EachEntry(source, "name", header_.name_count, header_.name_offset, [&](ByteCursor& cursor) {
    cursor.AppendFString(name_pool_);
    name_starts_.push_back(static_cast<std::uint32_t>(name_pool_.size()));
    cursor.U32();  // object flags
  });
}

void PackageTables::ReadImports(ByteSource& source) {
  imports_.reserve(static_cast<std::size_t>(header_.import_count));
  EachEntry(source, "import", header_.import_count, header_.import_offset, [&](ByteCursor& cursor) {
    ImportEntry import;
    import.class_package = NameIndexAt(*this, cursor, "class package");
    import.class_name = NameIndexAt(*this, cursor, "class name");
    import.outer = CheckedReference(*this, cursor.I32(), "outer");
    import.object_name = NameIndexAt(*this, cursor, "object name");
    imports_.push_back(import);
  });
}

void PackageTables::ReadExports(ByteSource& source) {
  const std::uint64_t size = source.size();
  exports_.reserve(static_cast<std::size_t>(header_.export_count));
  EachEntry(source, "export", header_.export_count, header_.export_offset, [&](ByteCursor& cursor) {
    ExportEntry item;
    item.class_ref = CheckedReference(*this, cursor.CompactIndex(), "class");
    item.super_ref = CheckedReference(*this, cursor.CompactIndex(), "super");
    item.outer = CheckedReference(*this, cursor.I32(), "outer");
    item.object_name = NameIndexAt(*this, cursor, "object name");
    item.flags = cursor.U32();
    item.serial_size = cursor.CompactIndex();
    if (item.serial_size < 0) throw PackageError("negative data size");
    if (item.serial_size > 0) {
      item.serial_offset = cursor.CompactIndex();
      if (item.serial_offset < 0 ||
          static_cast<std::uint64_t>(item.serial_offset + item.serial_size) > size) {
        const std::string text = "data at " + std::to_string(item.serial_offset) + " (" +
                                 std::to_string(item.serial_size) + " bytes) lies outside the file";
        if (item.serial_offset >= 0) throw PackageCutShort(text);
        throw PackageError(text);
      }
    }
    exports_.push_back(item);
  });
}

std::string_view PackageTables::Name(std::int32_t index) const {
  const auto i = static_cast<std::size_t>(index);
  return std::string_view(name_pool_)
      .substr(name_starts_.at(i), name_starts_.at(i + 1) - name_starts_.at(i));
}

const ExportEntry* PackageTables::Export(std::int32_t reference) const {
  if (reference <= 0 || static_cast<std::size_t>(reference) > exports_.size()) return nullptr;
  return &exports_[static_cast<std::size_t>(reference) - 1];
}

const ImportEntry* PackageTables::Import(std::int32_t reference) const {
  if (reference >= 0) return nullptr;
  const std::size_t index = static_cast<std::size_t>(-static_cast<std::int64_t>(reference)) - 1;
  return index < imports_.size() ? &imports_[index] : nullptr;
}

std::string PackageTables::ObjectName(std::int32_t reference) const {
  if (const ExportEntry* item = Export(reference)) return std::string(Name(item->object_name));
  if (const ImportEntry* item = Import(reference)) return std::string(Name(item->object_name));
  return "None";
}

std::string PackageTables::ObjectPath(std::int32_t reference) const {
  std::string path = ObjectName(reference);
  std::int32_t outer = reference;
  for (int depth = 0;; ++depth) {
    if (const ExportEntry* item = Export(outer)) {
      outer = item->outer;
    } else if (const ImportEntry* item = Import(outer)) {
      outer = item->outer;
    } else {
      outer = 0;
    }
    if (outer == 0) return path;
    if (depth == kMaxOuterDepth) throw PackageError("outer chain of " + path + " is too deep");
    path = ObjectName(outer) + "." + path;
  }
}

bool PackageTables::IsEngineClass(std::int32_t reference, std::string_view class_name) const {
  const ImportEntry* item = Import(reference);
  if (item == nullptr || !AsciiEqualIgnoringCase(Name(item->class_name), "Class") ||
      !AsciiEqualIgnoringCase(Name(item->object_name), class_name)) {
    return false;
  }
  const ImportEntry* outer = Import(item->outer);
  return outer != nullptr && outer->outer == 0 &&
         AsciiEqualIgnoringCase(Name(outer->object_name), "Engine");
}

std::string PackageTables::ClassName(std::int32_t reference) const {
  if (const ExportEntry* item = Export(reference)) {
    return item->class_ref == 0 ? "Class" : ObjectName(item->class_ref);
  }
  if (const ImportEntry* item = Import(reference)) return std::string(Name(item->class_name));
  return "None";
}

std::int32_t PackageTables::FindExportOfClass(std::string_view class_name) const {
  // Find the class among the imports once, then compare references.
  std::int32_t class_ref = 0;
  for (std::size_t i = 0; i < imports_.size() && class_ref == 0; ++i) {
    const std::int32_t reference = -static_cast<std::int32_t>(i) - 1;
    if (IsEngineClass(reference, class_name)) class_ref = reference;
  }
  if (class_ref == 0) return 0;
  for (std::size_t i = 0; i < exports_.size(); ++i) {
    if (exports_[i].class_ref == class_ref) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

}  // namespace korvane::package
