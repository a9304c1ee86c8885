#include "package/object_data.h"

namespace korvane::package {

ByteCursor ObjectCursor(ByteSource& source, const PackageTables& tables, std::int32_t reference) {
  const ExportEntry* item = tables.Export(reference);
  if (item == nullptr || item->serial_size == 0) throw PackageError("has no data");
  const auto offset = static_cast<std::uint64_t>(item->serial_offset);
  return ByteCursor(source, offset, offset + static_cast<std::uint64_t>(item->serial_size), 4096);
}

ByteCursor ReadObjectTags(ByteSource& source, const PackageTables& tables, std::int32_t reference,
                          const PropertyVisitor& visit, const PropertyErrorSink& errors) {
  ByteCursor cursor = ObjectCursor(source, tables, reference);
  SkipStateFrame(cursor, tables.Export(reference)->flags);
  ReadProperties(cursor, tables, 0, visit, errors);
  return cursor;
}

}  // namespace korvane::package
