#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/install_deps.h"
#include "cli/install_target.h"
#include "cli/install_text.h"
#include "cli/problem_line.h"
#include "install/game_target.h"
#include "install/install_plan.h"
#include "install/install_run.h"
#include "install/record_store.h"
#include "platform/json_text.h"

namespace korvane::cli {

namespace {

using install::Action;

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

bool Succeeded(const install::PlanItem& item) {
  return item.action == Action::kInstall || item.action == Action::kReplace ||
         item.action == Action::kSame;
}

// Writes one source's files and its record; false when something was not written.
bool InstallSource(install::GameTarget& game, install::SourcePlan& source, Output& out) {
  const install::CarriedOut carried = install::CarryOut(game, source);
  const std::vector<install::RecordedFile>& written = carried.written;
  for (const install::PlanItem* item : carried.failed) {
    ReportProblem(game.root() + item->place.folder + "/" + item->place.name, item->why);
  }
  const bool whole = carried.failed.empty();
  std::vector<std::string> made = game.TakeMadeFolders();
  if (written.empty()) {
    for (const std::string& folder : made) game.RemoveIfEmpty(folder);
    out.Write(TerminalPath(source.path) + ": nothing new to install\n");
    return whole;
  }
  const install::InstallRecord record{AbsolutePath(source.path), source.hash, game.root(), written,
                                      std::move(made)};
  const Result<std::string> name = install::SaveRecord(install::RecordsFolder(), record);
  if (!name) {
    ReportProblem(install::RecordsFolder(),
                  "the install could not be recorded: " + name.error().Text());
    return false;
  }
  out.Write(TerminalPath(source.path) + ": " + std::to_string(written.size()) +
            " file(s) installed; undo with: korvane-cli uninstall " + *name + "\n");
  return whole;
}

// The maps the plan leaves in the game, installed now or there already.
std::vector<std::string> MapsInPlace(install::GameTarget& game,
                                     const std::vector<install::SourcePlan>& plan) {
  std::vector<std::string> maps;
  for (const install::SourcePlan& source : plan) {
    for (const install::PlanItem& item : source.items) {
      if (!Succeeded(item) || !install::IsMapName(item.place.name)) continue;
      const std::string path =
          game.root() + game.Find(item.place.folder).name + "/" + item.place.name;
      // A map twice in the input is one map in the game.
      if (std::ranges::find(maps, path) == maps.end()) maps.push_back(path);
    }
  }
  return maps;
}

}  // namespace

int RunInstall(const ParsedCommand& command, const CommandContext& context) {
  TargetGame target = ChooseTargetGame(command);
  if (!target.error.empty()) return CommandUsageError("install", target.error);
  Result<install::GameTarget> game = install::GameTarget::Open(target.root);
  if (!game) return CommandUsageError("install", game.error().Text());
  target.root = game->root();
  std::vector<install::SourcePlan> plan =
      install::PlanInstall(*game, command.operands, command.Has("--force"));
  context.out.Write("Installing into " + TerminalPath(game->root()) + "\n" + PlanText(plan));
  context.out.Flush();
  bool whole = install::PlanIsWhole(plan);
  for (const install::SourcePlan& source : plan) {
    if (!source.error.empty()) ReportProblem(source.path, source.error);
  }
  if (command.Has("--dry-run")) return whole ? kExitOk : kExitFailed;
  for (install::SourcePlan& source : plan) {
    whole = InstallSource(*game, source, context.out) && whole;
  }
  const bool complete = CheckInstalledMaps(target, MapsInPlace(*game, plan), context.out);
  return whole && complete ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
