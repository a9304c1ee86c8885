#pragma once

#include <cstdint>

#include "package/byte_cursor.h"
#include "package/package_tables.h"

namespace korvane::package {

// A cursor over the data of export `reference`, read a page at a time (object data is small;
// picture data goes straight to its destination). Throws PackageError when it has none.
ByteCursor ObjectCursor(ByteSource& source, const PackageTables& tables, std::int32_t reference);

}  // namespace korvane::package
