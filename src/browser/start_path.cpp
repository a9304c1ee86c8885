#include "browser/start_path.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/folder_path.h"

namespace korvane {

std::string AbsolutePath(std::string_view argument, std::string_view current_folder) {
  if (argument.empty()) return {};
  std::filesystem::path path(argument);
  if (!path.is_absolute()) {
    if (current_folder.empty()) return {};
    path = std::filesystem::path(current_folder) / path;
  }
  return path.lexically_normal().string();
}

std::optional<StartTarget> StartTargetOf(const std::string& absolute_path) {
  if (!absolute_path.starts_with('/')) return std::nullopt;
  struct stat st {};
  if (::stat(absolute_path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return StartTarget{FolderPath(absolute_path), ""};
  FolderAndName split = SplitPath(absolute_path);
  return StartTarget{std::move(split.folder), std::move(split.name)};
}

}  // namespace korvane
