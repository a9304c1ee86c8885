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

struct FolderAndName {
  std::string folder;  // ends with "/"
  std::string name;
};

// `path` cut after its last "/": "maps/DM-A.ut2" -> {"maps/", "DM-A.ut2"}; a path without one
// is a name in the current folder, "DM-A.ut2" -> {"./", "DM-A.ut2"}.
inline FolderAndName SplitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {"./", std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// The file name of `path` without its last extension: "maps/DM-A.ut2" -> "DM-A",
// "Maps.zip//Tex/Rock.utx" -> "Rock"; a leading dot starts no extension (".ut2" stays).
inline std::string FileStem(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace korvane
