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

// Where a folder of the tables below lies: under the user's home, the file system's root, or
// each Wine prefix.
enum class Under { kHome, kRoot, kPrefix };

struct NativeGame {
  Under under;
  const char* folder;
  const char* caption;
  TilePicture picture;
};

// The per-user folders hold the maps a user adds; their captions tell them from the install.
constexpr std::array<NativeGame, 8> kNativeGames = {{
    {Under::kHome, ".ut2004", "My UT 2004", TilePicture::kGame2004},
    {Under::kRoot, "usr/local/games/ut2004", "UT 2004", TilePicture::kGame2004},
    {Under::kRoot, "opt/ut2004", "UT 2004", TilePicture::kGame2004},
    {Under::kHome, ".steam/steam/steamapps/common/Unreal Tournament 2004", "UT 2004 Steam",
     TilePicture::kGame2004},
    {Under::kHome, ".local/share/Steam/steamapps/common/Unreal Tournament 2004", "UT 2004 Steam",
     TilePicture::kGame2004},
    {Under::kHome, ".local/share/OldUnreal/UT2004", "OldUnreal UT 2004", TilePicture::kGame2004},
    {Under::kHome, ".ut2003", "My UT 2003", TilePicture::kGameOther},
    {Under::kRoot, "usr/local/games/ut2003", "UT 2003", TilePicture::kGameOther},
}};

// Installs a Wine prefix may hold without registry keys (copied, or a Windows Steam's).
constexpr std::array<NativeGame, 4> kPrefixGames = {{
    {Under::kPrefix, "drive_c/UT2004", "UT 2004", TilePicture::kGame2004},
    {Under::kPrefix, "drive_c/Program Files (x86)/Steam/steamapps/common/Unreal Tournament 2004",
     "UT 2004 Steam", TilePicture::kGame2004},
    {Under::kPrefix, "drive_c/Program Files/Steam/steamapps/common/Unreal Tournament 2004",
     "UT 2004 Steam", TilePicture::kGame2004},
    {Under::kPrefix, "drive_c/UT2003", "UT 2003", TilePicture::kGameOther},
}};

// Wine prefixes under the home folder looked at after the one in use: the default one and
// Proton's for the game's Steam app (13230), under either place Steam keeps its library.
constexpr std::array<const char*, 3> kHomePrefixes = {
    ".wine", ".steam/steam/steamapps/compatdata/13230/pfx",
    ".local/share/Steam/steamapps/compatdata/13230/pfx"};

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
  const auto add = [&](const std::string& folder, const NativeGame& game) {
    if (!HoldsMapsFolder(folder) || std::ranges::find(opened, SameFolder(folder)) != opened.end()) {
      return;
    }
    games.push_back({FolderPath(folder), game.caption, game.picture});
    opened.push_back(SameFolder(folder));
  };
  std::vector<std::string> prefixes = {wine_prefix};
  if (!native.home.empty()) {
    for (const char* prefix : kHomePrefixes) prefixes.push_back(FolderPath(native.home) + prefix);
  }
  std::vector<std::string> prefixes_seen;
  for (const std::string& prefix : prefixes) {
    if (prefix.empty() ||
        std::ranges::find(prefixes_seen, SameFolder(prefix)) != prefixes_seen.end()) {
      continue;
    }
    prefixes_seen.push_back(SameFolder(prefix));
    const RegistryHive machine(kHkeyLocalMachine, prefix);
    for (const GameKey& game : kGameKeys) {
      const std::string folder = machine.ReadString(game.key, "Folder");
      if (folder.empty()) continue;
      const std::string native_folder = WindowsPathToNative(folder, prefix);
      if (native_folder.empty() ||
          std::ranges::find(opened, SameFolder(native_folder)) != opened.end()) {
        continue;
      }
      games.push_back({FolderPath(native_folder), game.caption, game.picture});
      opened.push_back(SameFolder(native_folder));
    }
    for (const NativeGame& game : kPrefixGames) add(FolderPath(prefix) + game.folder, game);
  }
  for (const NativeGame& game : kNativeGames) {
    const std::string& base = game.under == Under::kHome ? native.home : native.root;
    if (!base.empty()) add(FolderPath(base) + game.folder, game);
  }
  return games;
}

}  // namespace korvane
