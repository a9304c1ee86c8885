#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// A folder inside an archive: "/dl/pack.zip//Maps/" is {"/dl/pack.zip", "Maps/"}; the archive's
// top has an empty inner folder, and a folder of a nested archive keeps the "//" of its own:
// "/dl/pack.zip//inner.zip//Maps/" is {"/dl/pack.zip", "inner.zip//Maps/"}.
struct ArchiveLocation {
  std::string archive_file;
  std::string inner;  // "" or ending with "/"; member names start with it
};

// Where `folder` (ending with "/") lies in an archive; nothing for a folder on disk.
std::optional<ArchiveLocation> LocateInArchive(std::string_view folder);

}  // namespace korvane
