#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/install_deps.h"
#include "cli/install_target.h"
#include "cli/install_text.h"
#include "cli/problem_line.h"
#include "install/game_folder.h"
#include "install/game_target.h"
#include "install/install_plan.h"
#include "install/record_store.h"
#include "install/recorded_install.h"
#include "install/take_back.h"
#include "platform/ascii_case.h"
#include "platform/folder_lock.h"
#include "platform/home_folder.h"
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
bool InstallSource(install::GameTarget& game, install::SourcePlan& source,
                   const std::string& records, Output& out) {
  const install::RecordedInstall done =
      install::InstallRecorded(game, source, records, AbsolutePath(source.path));
  for (const install::PlanItem* item : done.failed) {
    ReportProblem(game.root() + item->place.folder + "/" + item->place.name, item->why);
  }
  if (done.record_failure) {
    ReportProblem(records, "the install could not be recorded: " + done.record_failure->Text());
    return false;
  }
  if (done.name.empty()) {
    out.Write(TerminalPath(source.path) + ": nothing new to install\n");
    return done.failed.empty();
  }
  out.Write(TerminalPath(source.path) + ": " + std::to_string(done.written) +
            " file(s) installed; undo with: korvane-cli uninstall " + done.name + "\n");
  return done.failed.empty();
}

// Takes back what a run killed part-way left of an install of one of the sources, so that the
// plan starts from the game as it was; false when some of it cannot be.
bool SettleUnfinished(install::GameTarget& game, const std::string& records,
                      const std::vector<std::string>& sources, Output& out) {
  bool settled = true;
  for (const std::string& source : sources) {
    const std::optional<install::StoredRecord> stored =
        install::FindRecordOf(records, AbsolutePath(source), game.root());
    if (!stored || stored->record->done) continue;
    const std::vector<install::UninstallStep> steps = install::TakeBack(game, *stored);
    out.Write("Taking back the unfinished install " + stored->name + "\n" + UninstallText(steps));
    if (install::UninstallIsWhole(steps)) continue;
    ReportUninstallProblems(game.root(), steps);
    settled = false;
  }
  return settled;
}

// The maps the plan leaves in the game, installed now or there already.
std::vector<std::string> MapsInPlace(install::GameTarget& game,
                                     const std::vector<install::SourcePlan>& plan) {
  std::vector<std::string> maps;
  std::set<std::string> taken;  // folder and upper-case name
  for (const install::SourcePlan& source : plan) {
    for (const install::PlanItem& item : source.items) {
      if (!Succeeded(item) || !install::IsMapName(item.place.name)) continue;
      // A map twice in the input, in any letter case, is one file in the game: the first
      // one planned, which has the name the file has there.
      if (!taken.insert(item.place.folder + "/" + AsciiUpperCopy(item.place.name)).second) {
        continue;
      }
      maps.push_back(game.root() + game.Find(item.place.folder).name + "/" + item.place.name);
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
  if (const std::optional<std::string> why = install::NotAGameFolder(game->root(), HomeFolder())) {
    return CommandUsageError("install", target.root + ": " + *why);
  }
  target.root = game->root();
  const bool dry_run = command.Has("--dry-run");
  const bool force = command.Has("--force");
  std::string records;
  std::optional<FolderLock> lock;  // another install into the game waits for this one
  if (!dry_run) {
    const Result<std::string> folder = install::RecordsFolder();
    if (!folder) {
      ReportProblem("install", folder.error().Reason());
      return kExitFailed;
    }
    records = *folder;
    lock.emplace(FolderLock::Acquire(game->root()));
    if (!SettleUnfinished(*game, records, command.operands, context.out)) return kExitFailed;
    game = install::GameTarget::Open(target.root);  // looked at afresh, as the take-back left it
    if (!game) return CommandUsageError("install", game.error().Text());
  }
  std::vector<install::SourcePlan> plan =
      install::PlanInstall(*game, command.operands, force, {},
                           dry_run ? install::Staging::kHashOnly : install::Staging::kStage);
  context.out.Write("Installing into " + TerminalPath(game->root()) + "\n" + PlanText(plan));
  context.out.Flush();
  bool whole = install::PlanIsWhole(plan);
  for (const install::SourcePlan& source : plan) {
    if (!source.error.empty()) ReportProblem(source.path, source.error);
  }
  if (dry_run) return whole ? kExitOk : kExitFailed;
  if (!force && install::PlanHasConflict(plan)) {
    ReportProblem(game->root(),
                  "nothing installed: a file of the install differs from the game's file in its "
                  "place; use --force to install, keeping the game's file as a backup");
    return kExitFailed;
  }
  for (install::SourcePlan& source : plan) {
    whole = InstallSource(*game, source, records, context.out) && whole;
  }
  const bool complete = CheckInstalledMaps(target, MapsInPlace(*game, plan), context.out);
  return whole && complete ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
