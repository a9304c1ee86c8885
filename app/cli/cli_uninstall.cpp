#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/install_text.h"
#include "cli/problem_line.h"
#include "install/game_target.h"
#include "install/record_store.h"
#include "install/uninstall.h"
#include "platform/json_text.h"

namespace korvane::cli {

namespace {

using install::StoredRecord;

// Keeps the records of the --game folder, when one is named; false when it is no folder.
bool KeepGame(const ParsedCommand& command, std::vector<StoredRecord>& found) {
  if (!command.Has("--game")) return true;
  const Result<install::GameTarget> game = install::GameTarget::Open(command.Value("--game", ""));
  if (!game) return false;
  std::erase_if(found, [&](const StoredRecord& stored) {
    return stored.record && stored.record->game != game->root();
  });
  return true;
}

// The game folder a record names, when it looks like one: a record is outside input.
std::optional<install::GameTarget> RecordedGame(const install::InstallRecord& record) {
  Result<install::GameTarget> game = install::GameTarget::Open(record.game);
  if (!game) {
    ReportProblem(record.game, game.error().Reason());
    return std::nullopt;
  }
  if (!game->Find("System").usable() && !game->Find("Maps").usable()) {
    ReportProblem(record.game, "not a game folder (neither System nor Maps is there)");
    return std::nullopt;
  }
  return std::move(*game);
}

}  // namespace

int RunUninstall(const ParsedCommand& command, const CommandContext& context) {
  const std::string& name = command.operands.front();
  std::vector<StoredRecord> found = install::FindRecords(install::RecordsFolder(), name);
  if (!KeepGame(command, found)) {
    return CommandUsageError("uninstall", command.Value("--game", "") + ": not a folder");
  }
  if (found.empty()) {
    ReportProblem(name, "no install recorded under this name");
    return kExitFailed;
  }
  if (found.size() > 1) {
    std::string names;
    for (const StoredRecord& stored : found) names += "\n  " + stored.name;
    return CommandUsageError("uninstall", "several installs match " + name + "; name one:" + names);
  }
  const StoredRecord& stored = found.front();
  if (!stored.record) {
    ReportProblem(stored.path, stored.error);
    return kExitFailed;
  }
  std::optional<install::GameTarget> game = RecordedGame(*stored.record);
  if (!game) return kExitFailed;
  const std::vector<install::UninstallStep> steps = install::Uninstall(*game, *stored.record);
  context.out.Write("Uninstalling " + stored.name + " from " + TerminalPath(game->root()) + "\n" +
                    UninstallText(steps));
  if (!install::UninstallIsWhole(steps)) {
    for (const install::UninstallStep& step : steps) {
      if (!step.why.empty()) ReportProblem(game->root() + step.path, step.why);
    }
    context.out.Write("The record " + stored.name + " is kept.\n");
    return kExitFailed;
  }
  std::remove(stored.path.c_str());
  return kExitOk;
}

}  // namespace korvane::cli
