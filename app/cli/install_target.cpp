#include "cli/install_target.h"

#include <algorithm>

#include "platform/folder_path.h"
#include "platform/wine_registry.h"

namespace korvane::cli {

namespace {

// "ut2004" or "ut2003": the game of a folder of the panel, by its last part.
std::string GameOf(const std::string& folder) {
  std::string name = folder.substr(0, folder.size() - 1);
  name = name.substr(name.rfind('/') + 1);
  if (name.starts_with('.')) name.erase(0, 1);
  return name;
}

bool IsOwnFolder(const std::string& folder, const NativeGameRoots& native) {
  return !native.home.empty() && (folder == FolderPath(native.home) + ".ut2004/" ||
                                  folder == FolderPath(native.home) + ".ut2003/");
}

bool IsNativeInstall(const std::string& folder, const NativeGameRoots& native) {
  if (native.root.empty()) return false;
  const std::string root = FolderPath(native.root);
  return folder == root + "usr/local/games/ut2004/" || folder == root + "opt/ut2004/" ||
         folder == root + "usr/local/games/ut2003/";
}

}  // namespace

TargetGame ChooseAmongGames(const std::vector<std::string>& games, const NativeGameRoots& native) {
  TargetGame target;
  std::vector<std::string> candidates;
  for (const std::string& folder : games) {
    const bool covered =
        IsNativeInstall(folder, native) && std::ranges::any_of(games, [&](const std::string& own) {
          return IsOwnFolder(own, native) && GameOf(own) == GameOf(folder);
        });
    (covered ? target.companions : candidates).push_back(folder);
  }
  if (candidates.size() == 1) {
    target.root = candidates.front();
    return target;
  }
  target.companions.clear();
  target.error = candidates.empty() ? "no game folder found; name one with --game DIR"
                                    : "several game folders found; name one with --game DIR:";
  for (const std::string& folder : candidates) target.error += "\n  " + folder;
  return target;
}

TargetGame ChooseTargetGame(const ParsedCommand& command) {
  if (command.Has("--game")) return {command.Value("--game", ""), {}, {}};
  const NativeGameRoots native = CurrentNativeGameRoots();
  std::vector<std::string> games;
  for (const GameFolder& game : FindGameFolders(DefaultWinePrefix(), native)) {
    games.push_back(game.folder);
  }
  return ChooseAmongGames(games, native);
}

}  // namespace korvane::cli
