#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/install_text.h"
#include "cli/problem_line.h"
#include "install/game_folder.h"
#include "install/game_target.h"
#include "install/record_store.h"
#include "install/take_back.h"
#include "platform/folder_lock.h"
#include "platform/home_folder.h"
#include "platform/json_text.h"

namespace korvane::cli {

namespace {

using install::StoredRecord;

// Keeps the records of the --game folder, when one is named; why not when it is no game.
std::optional<std::string> KeepGame(const ParsedCommand& command,
                                    std::vector<StoredRecord>& found) {
  if (!command.Has("--game")) return std::nullopt;
  const std::string named = command.Value("--game", "");
  const Result<install::GameTarget> game = install::GameTarget::Open(named);
  if (!game) return named + ": not a folder";
  if (const std::optional<std::string> why = install::NotAGameFolder(game->root(), HomeFolder())) {
    return named + ": " + *why;
  }
  std::erase_if(found, [&](const StoredRecord& stored) {
    return stored.record && stored.record->game != game->root();
  });
  return std::nullopt;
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

int PrintInstallNames(const CommandContext& context) {
  const Result<std::string> records = install::RecordsFolder();
  if (!records) return kExitFailed;
  std::vector<std::string> names = install::RecordNames(*records);
  std::ranges::sort(names);
  for (const std::string& name : names) {
    // A completion reads one name a line, taken as it is.
    if (std::ranges::all_of(name, [](char c) { return c > ' ' && c != '\x7F'; })) {
      context.out.Write(name + "\n");
    }
  }
  return kExitOk;
}

int RunUninstall(const ParsedCommand& command, const CommandContext& context) {
  const std::string& name = command.operands.front();
  const Result<std::string> records = install::RecordsFolder();
  if (!records) {
    ReportProblem("uninstall", records.error().Reason());
    return kExitFailed;
  }
  std::vector<StoredRecord> found = install::FindRecords(*records, name);
  if (const std::optional<std::string> why = KeepGame(command, found)) {
    return CommandUsageError("uninstall", *why);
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
  const FolderLock lock = FolderLock::Acquire(game->root());  // no install meanwhile
  const std::vector<install::UninstallStep> steps = install::TakeBack(*game, stored);
  context.out.Write("Uninstalling " + stored.name + " from " + TerminalPath(game->root()) + "\n" +
                    UninstallText(steps));
  if (!install::UninstallIsWhole(steps)) {
    ReportUninstallProblems(game->root(), steps);
    context.out.Write("The record " + stored.name + " is kept.\n");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace korvane::cli
