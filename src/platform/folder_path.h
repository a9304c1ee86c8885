#pragma once

#include <string>
#include <string_view>

namespace korvane {

// `folder` ending with exactly the "/" it needs: "maps" -> "maps/", "/" stays "/", "" -> "/".
inline std::string FolderPath(std::string_view folder) {
  std::string path(folder);
  if (!path.ends_with('/')) path += '/';
  return path;
}

}  // namespace korvane
