#include "cache/cache_location.h"

#include <unistd.h>

#include <cstdlib>

#include "cache/cache_names.h"
#include "platform/folder_path.h"
#include "platform/program_files.h"

namespace korvane {

std::string UserCacheHome(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home != nullptr && xdg_cache_home[0] == '/') return FolderPath(xdg_cache_home);
  if (home != nullptr && home[0] != '\0') return FolderPath(home) + ".cache/";
  return {};
}

std::string ChooseCacheFolder(const std::string& program_folder, const std::string& user_cache_home,
                              ProgramCopy copy, const WritableTest& writable) {
  const std::string beside = CacheFolderIn(program_folder);
  if (user_cache_home.empty()) return beside;
  if (copy == ProgramCopy::kPortable && (writable(beside) || writable(program_folder))) {
    return beside;
  }
  return CacheFolderIn(user_cache_home + "korvane/");
}

std::string CacheFolderFor(const std::string& program_folder) {
  // access() also answers for root: a read-only mount refuses it with EROFS.
  const auto writable = [](const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
  };
  const ProgramCopy copy =
      IsInstalledCopy(program_folder) ? ProgramCopy::kInstalled : ProgramCopy::kPortable;
  return ChooseCacheFolder(program_folder,
                           UserCacheHome(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")), copy,
                           writable);
}

}  // namespace korvane
