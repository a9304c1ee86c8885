#include "cli/map_needs_file.h"

#include <memory>

#include "package/byte_source.h"

namespace korvane::cli {

collection::MapNeedsRead ReadMapNeedsFile(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> source =
      package::FileByteSource::Open(path);
  if (!source) {
    collection::MapNeedsRead result;
    result.error = "cannot open: " + source.error().Reason();
    return result;
  }
  return collection::TryReadMapNeeds(**source);
}

}  // namespace korvane::cli
