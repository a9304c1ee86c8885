#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "browser/places.h"
#include "platform/case_insensitive_files.h"
#include "platform/folder_path.h"
#include "platform/home_folder.h"
#include "platform/wine_registry.h"

// Apart from the rest of the places panel: the command line finds the games too, and needs
// nothing of the desktop's folders.
namespace korvane {

namespace {

struct GameKey {
  const char* key;
  const char* caption;
  TilePicture picture;
};

constexpr std::array<GameKey, 3> kGameKeys = {{
    {"Software\\Unreal Technology\\Installed Apps\\UT2003", "UT 2003", TilePicture::kGameOther},
    {"Software\\Unreal Technology\\Installed Apps\\UT2004-Demo", "UT 2004 Demo",
     TilePicture::kGame2004},
    {"Software\\Unreal Technology\\Installed Apps\\UT2004", "UT 2004", TilePicture::kGame2004},
}};

enum class Under { kHome, kRoot };

struct NativeGame {
  Under under;
  const char* folder;
  const char* caption;
  TilePicture picture;
};

// The per-user folders hold the maps a user adds; their captions tell them from the install.
constexpr std::array<NativeGame, 5> kNativeGames = {{
    {Under::kHome, ".ut2004", "My UT 2004", TilePicture::kGame2004},
    {Under::kRoot, "usr/local/games/ut2004", "UT 2004", TilePicture::kGame2004},
    {Under::kRoot, "opt/ut2004", "UT 2004", TilePicture::kGame2004},
    {Under::kHome, ".ut2003", "My UT 2003", TilePicture::kGameOther},
    {Under::kRoot, "usr/local/games/ut2003", "UT 2003", TilePicture::kGameOther},
}};

std::string SameFolder(const std::string& folder) {
  std::error_code error;
  return std::filesystem::weakly_canonical(folder, error).string();
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool HoldsMapsFolder(const std::string& folder) {
  const std::optional<std::string> maps = FindNameIgnoringCase(folder, "Maps");
  return maps && IsFolder(FolderPath(folder) + *maps);
}

}  // namespace

NativeGameRoots CurrentNativeGameRoots() { return {HomeFolder(), "/"}; }

std::vector<GameFolder> FindGameFolders(const std::string& wine_prefix,
                                        const NativeGameRoots& native) {
  std::vector<GameFolder> games;
  std::vector<std::string> opened;  // the folders above, through links resolved
  const RegistryHive machine(kHkeyLocalMachine, wine_prefix);
  for (const GameKey& game : kGameKeys) {
    const std::string folder = machine.ReadString(game.key, "Folder");
    if (folder.empty()) continue;
    const std::string native_folder = WindowsPathToNative(folder, wine_prefix);
    if (native_folder.empty()) continue;
    games.push_back({FolderPath(native_folder), game.caption, game.picture});
    opened.push_back(SameFolder(native_folder));
  }
  for (const NativeGame& game : kNativeGames) {
    const std::string& base = game.under == Under::kHome ? native.home : native.root;
    if (base.empty()) continue;
    const std::string folder = FolderPath(base) + game.folder;
    if (!HoldsMapsFolder(folder) ||
        std::find(opened.begin(), opened.end(), SameFolder(folder)) != opened.end()) {
      continue;
    }
    games.push_back({FolderPath(folder), game.caption, game.picture});
    opened.push_back(SameFolder(folder));
  }
  return games;
}

}  // namespace korvane
