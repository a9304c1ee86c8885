#include "browser/archive_path.h"

namespace korvane {

std::optional<ArchiveLocation> LocateInArchive(std::string_view folder) {
  const std::size_t mark = folder.find("//");
  // A leading "//" is the root written twice, not an archive.
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  return ArchiveLocation{std::string(folder.substr(0, mark)), std::string(folder.substr(mark + 2))};
}

}  // namespace korvane
