#include "cli/install_deps.h"

#include "cli/deps_report.h"
#include "cli/problem_line.h"
#include "collection/game_paths.h"
#include "collection/map_needs.h"
#include "collection/provider_index.h"
#include "collection/resolver.h"
#include "collection/stock_packages.h"
#include "platform/folder_path.h"

namespace korvane::cli {

bool CheckInstalledMaps(const TargetGame& target, const std::vector<std::string>& maps,
                        Output& out) {
  if (maps.empty()) return true;
  collection::ProviderIndex index;
  index.AddGame(collection::ReadGameLayout(target.root));
  for (const std::string& root : target.companions) {
    index.AddGame(collection::ReadGameLayout(root));
  }
  collection::Resolver resolver(index, collection::StockListApplies(index));
  bool complete = true;
  for (const std::string& path : maps) {
    const collection::MapNeedsRead map = collection::ReadMapNeedsFile(path);
    if (!map.read) {
      ReportProblem(path, map.error);
      complete = false;
      continue;
    }
    const collection::ResolvedMap resolved = resolver.Resolve(map.needs, FileStem(path));
    out.Write(DepsPlainText({path, ""}, resolved));
    complete = complete && resolved.Complete() && map.needs.errors.empty();
  }
  return complete;
}

}  // namespace korvane::cli
