/*
 * Reads $HOME and normalises it lexically, without consulting the file system.
 */
#include "platform/home_folder.h"

#include <cstdlib>
#include <filesystem>

namespace korvane {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "/";
  // Normalising keeps a trailing slash ("/home/u/" stays so); the loop below strips it, but never
  // the root's.
  std::string path = std::filesystem::path(home).lexically_normal().string();
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

}  // namespace korvane
