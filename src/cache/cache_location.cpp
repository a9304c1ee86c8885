#include "cache/cache_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "cache/cache_names.h"
#include "platform/folder_path.h"
#include "platform/program_files.h"

namespace korvane {

std::string UserCacheHome(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home != nullptr && xdg_cache_home[0] == '/') return FolderPath(xdg_cache_home);
  if (home != nullptr && home[0] == '/') return FolderPath(home) + ".cache/";
  return {};
}

std::string ChooseCacheFolder(const std::string& program_folder, const std::string& user_cache_home,
                              ProgramCopy copy, const WritableTest& writable) {
  const std::string beside = CacheFolderIn(program_folder);
  // An installed program's folder is no place for a cache, whoever may write there.
  if (user_cache_home.empty()) return copy == ProgramCopy::kPortable ? beside : std::string();
  if (copy == ProgramCopy::kPortable && (writable(beside) || writable(program_folder))) {
    return beside;
  }
  return CacheFolderIn(user_cache_home + "korvane/");
}

namespace {

// $HOME when it is an absolute path, else the home the user database gives.
const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr ? user->pw_dir : nullptr;
}

}  // namespace

std::string CacheFolderFor(const std::string& program_folder) {
  // access() also answers for root: a read-only mount refuses it with EROFS.
  const auto writable = [](const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
  };
  const ProgramCopy copy =
      IsInstalledCopy(program_folder) ? ProgramCopy::kInstalled : ProgramCopy::kPortable;
  return ChooseCacheFolder(
      program_folder, UserCacheHome(std::getenv("XDG_CACHE_HOME"), HomeFolder()), copy, writable);
}

}  // namespace korvane
