#include "cli/map_needs_file.h"

#include <memory>

#include "package/byte_cursor.h"
#include "package/byte_source.h"

namespace korvane::cli {

MapNeedsRead ReadMapNeedsFile(const std::string& path) {
  MapNeedsRead result;
  const std::unique_ptr<package::FileByteSource> source =
      package::FileByteSource::Open(path, result.error);
  if (!source) {
    result.error = "cannot open: " + result.error;
    return result;
  }
  try {
    const package::PackageTables tables = package::PackageTables::Read(*source);
    result.needs = collection::ReadMapNeeds(*source, tables);
    result.read = true;
  } catch (const package::PackageError& error) {
    result.error = error.what();
  }
  return result;
}

}  // namespace korvane::cli
