#include "cli/game_roots.h"

#include "browser/places.h"
#include "platform/wine_registry.h"

namespace korvane::cli {

std::vector<std::string> GameRoots(const ParsedCommand& command) {
  if (command.Has("--game")) return command.Values("--game");
  std::vector<std::string> roots;
  for (const GameFolder& game : FindGameFolders(DefaultWinePrefix(), CurrentNativeGameRoots())) {
    roots.push_back(game.folder);
  }
  return roots;
}

}  // namespace korvane::cli
