#pragma once

#include <functional>
#include <string>

namespace korvane {

// The user's cache home, ending with "/": $XDG_CACHE_HOME when it is an absolute path (a
// relative one is ignored), else `home`/.cache/ when that is absolute; empty otherwise.
std::string UserCacheHome(const char* xdg_cache_home, const char* home);

// Answers whether a folder (ending with "/") can take new files.
using WritableTest = std::function<bool(const std::string& folder)>;

enum class ProgramCopy { kPortable, kInstalled };

// The cache folder of a program in `program_folder`: for a portable copy MapsDDS beside the
// program when it can be written there (the folder exists and is writable, or the program
// folder is), so the copy keeps its cache with it; otherwise, and always for an installed copy
// (root can write /usr/bin, which is no place for a cache), korvane/MapsDDS/ in
// `user_cache_home`. Without a user cache home a portable copy keeps it beside the program,
// where its creation reports why not, and an installed copy has none (empty).
std::string ChooseCacheFolder(const std::string& program_folder, const std::string& user_cache_home,
                              ProgramCopy copy, const WritableTest& writable);

// The cache folder the window and the command line share, decided for this process ($HOME
// unset or relative: the user database's home folder). Empty when there is none.
std::string CacheFolderFor(const std::string& program_folder);

}  // namespace korvane
