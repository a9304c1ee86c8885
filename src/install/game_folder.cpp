#include "install/game_folder.h"

#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/case_insensitive_files.h"
#include "platform/folder_path.h"

namespace korvane::install {

namespace {

constexpr std::string_view kSystemFiles[] = {
    "UT2004.ini", "UT2003.ini", "Engine.u",  "ut2004-bin", "ut2004-bin-linux-amd64",
    "UT2004.exe", "ut2003-bin", "UT2003.exe"};

std::optional<std::string> RealFolder(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return FolderPath(resolved);
}

bool IsPlayersFolder(const std::string& folder, const std::string& home) {
  if (home.empty()) return false;
  for (const char* own : {".ut2004", ".ut2003"}) {
    if (RealFolder(FolderPath(home) + own) == folder) return true;
  }
  return false;
}

bool HasGameSystem(const std::string& folder) {
  const std::optional<std::string> system = FindNameIgnoringCase(folder, "System");
  if (!system) return false;
  const std::string path = FolderPath(folder + *system);
  for (const std::string_view file : kSystemFiles) {
    if (FindNameIgnoringCase(path, std::string(file))) return true;
  }
  return false;
}

}  // namespace

bool IsGameFolder(const std::string& folder, const std::string& home) {
  const std::optional<std::string> real = RealFolder(folder);
  return real && (IsPlayersFolder(*real, home) || HasGameSystem(*real));
}

std::optional<std::string> NotAGameFolder(const std::string& folder, const std::string& home) {
  if (IsGameFolder(folder, home)) return std::nullopt;
  std::string why =
      "not a game folder (one whose System folder holds UT2004.ini, UT2003.ini, Engine.u or the "
      "game's program, or the player's ~/.ut2004)";
  std::string inside = RealFolder(folder).value_or("/");
  while (inside.size() > 1) {
    inside.resize(inside.rfind('/', inside.size() - 2) + 1);
    if (IsGameFolder(inside, home)) return why + "; it is inside the game folder " + inside;
  }
  return why;
}

}  // namespace korvane::install
