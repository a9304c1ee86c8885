#pragma once

#include <cstdint>

#include "package/byte_cursor.h"
#include "package/package_tables.h"
#include "package/property_stream.h"

namespace korvane::package {

// A cursor over the data of export `reference`, read a page at a time (object data is small;
// picture data goes straight to its destination). Throws PackageError when it has none.
ByteCursor ObjectCursor(ByteSource& source, const PackageTables& tables, std::int32_t reference);

// Reads the tags of export `reference` (after its state frame, if it has one) and answers the
// cursor just past them, where the object's own data begins.
ByteCursor ReadObjectTags(ByteSource& source, const PackageTables& tables, std::int32_t reference,
                          const PropertyVisitor& visit, const PropertyErrorSink& errors);

}  // namespace korvane::package
