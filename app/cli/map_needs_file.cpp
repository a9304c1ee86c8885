#include "cli/map_needs_file.h"

#include <memory>

#include "package/byte_source.h"

namespace korvane::cli {

collection::MapNeedsRead ReadMapNeedsFile(const std::string& path) {
  std::string error;
  const std::unique_ptr<package::FileByteSource> source =
      package::FileByteSource::Open(path, error);
  if (!source) {
    collection::MapNeedsRead result;
    result.error = "cannot open: " + error;
    return result;
  }
  return collection::TryReadMapNeeds(*source);
}

}  // namespace korvane::cli
