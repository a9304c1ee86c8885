#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_maps.h"
#include "archive/archive_needs.h"
#include "archive/container_type.h"
#include "cli/cli_commands.h"
#include "cli/deps_report.h"
#include "cli/game_roots.h"
#include "cli/map_origin.h"
#include "cli/package_check.h"
#include "cli/problem_line.h"
#include "collection/game_paths.h"
#include "collection/map_needs.h"
#include "collection/provider_index.h"
#include "collection/resolver.h"
#include "collection/stock_packages.h"
#include "install/game_folder.h"
#include "package/byte_source.h"
#include "platform/folder_path.h"
#include "platform/home_folder.h"
#include "platform/parallel_for.h"

namespace korvane::cli {

namespace {

// Every game and --with folder indexed once, games first: the game loads from its own paths.
bool BuildIndex(const ParsedCommand& command, collection::ProviderIndex& index) {
  bool usable = true;
  for (const char* option : {"--game", "--with"}) {
    for (const std::string& folder : command.Values(option)) {
      std::error_code error;
      if (!std::filesystem::is_directory(folder, error)) {
        ReportProblem(folder, "not a folder");
        usable = false;
      }
    }
  }
  if (!usable) return false;
  for (const std::string& root : GameRoots(command)) {
    const collection::GameLayout game = collection::ReadGameLayout(root);
    for (const std::string& problem : game.problems) {
      ReportProblem(root, problem + "; the default search paths apply");
    }
    index.AddGame(game);
  }
  for (const std::string& folder : command.Values("--with")) index.AddCollection(folder);
  for (const std::string& problem : index.problems()) ReportProblem("deps", problem);
  return true;
}

// An operand told once: a package, an archive, or why it is neither.
struct Operand {
  std::string path;
  std::string problem;  // empty for a package
  bool archive = false;
};

Operand TellOperand(const std::string& path) {
  Operand operand{path, PackageProblem(path), false};
  // A UMOD starts with its first file, which may be a package.
  if (operand.problem.empty() && archive::IsUmodFile(path)) operand.problem = "a UMOD";
  operand.archive = !operand.problem.empty() && archive::IsArchiveFile(path);
  return operand;
}

class DepsRun {
 public:
  DepsRun(const collection::ProviderIndex& index, const ParsedCommand& command,
          const CommandContext& context)
      : index_(index),
        stock_applies_(collection::StockListApplies(index)),
        resolver_(index, stock_applies_),
        json_(command.Has("--json")),
        context_(context) {}

  // Operands that are no archives, read on every processor; their reports in order.
  void CheckPackages(std::span<const Operand> operands) {
    std::vector<collection::MapNeedsRead> maps(operands.size());
    ParallelFor(operands.size(), 0, [&](std::size_t i) {
      if (operands[i].problem.empty()) maps[i] = collection::ReadMapNeedsFile(operands[i].path);
    });
    std::vector<const collection::MapNeeds*> read;
    for (const collection::MapNeedsRead& map : maps) {
      if (map.read) read.push_back(&map.needs);
    }
    resolver_.ReadAhead(read, 0);
    std::vector<collection::ResolvedMap> resolved(operands.size());
    ParallelFor(operands.size(), 0, [&](std::size_t i) {
      if (maps[i].read) resolved[i] = resolver_.Resolve(maps[i].needs, FileStem(operands[i].path));
    });
    for (std::size_t i = 0; i < operands.size(); ++i) {
      if (!operands[i].problem.empty()) {
        ReportProblem(operands[i].path, operands[i].problem);
        failed_ = true;
        continue;
      }
      Report({operands[i].path, ""}, maps[i], resolved[i]);
    }
  }

  // The maps of an archive, whose own packages and songs provide for them (and for no other).
  void CheckArchive(const std::string& path) {
    const archive::ArchiveNeeds archived = archive::ReadArchiveNeeds(path);
    collection::ProviderIndex index = collection::ProviderIndex::Over(index_);
    archive::AddArchiveProviders(path, archived, index);
    collection::Resolver resolver(index, stock_applies_);
    for (const archive::ArchiveNeeds::Map& map : archived.maps) {
      Report({path, map.member}, map.needs,
             map.needs.read ? resolver.Resolve(map.needs.needs, FileStem(map.member))
                            : collection::ResolvedMap());
    }
    for (const std::string& line : archive::ReportLines(archived.report)) {
      ReportProblem(path, line);
    }
    if (archived.maps.empty() && archived.report.ok()) {
      ReportProblem(path, "the archive holds no map (*.ut2)");
    }
    if (archived.maps.empty() || !archived.report.ok()) failed_ = true;
  }

  bool failed() const { return failed_; }

 private:
  void Report(const MapOrigin& origin, const collection::MapNeedsRead& map,
              const collection::ResolvedMap& resolved) {
    if (!map.read) {
      ReportProblem(origin.Name(), map.error);
      failed_ = true;
      return;
    }
    context_.out.Write(json_ ? DepsJsonLine(origin, resolved, map.needs.errors)
                             : DepsPlainText(origin, resolved));
    context_.out.Flush();
    for (const std::string& error : map.needs.errors) ReportProblem(origin.Name(), error);
    if (!resolved.Complete() || !map.needs.errors.empty()) failed_ = true;
  }

  const collection::ProviderIndex& index_;
  bool stock_applies_;
  collection::Resolver resolver_;
  bool json_;
  const CommandContext& context_;
  bool failed_ = false;
};

}  // namespace

int RunDeps(const ParsedCommand& command, const CommandContext& context) {
  // A folder that is there but no game would answer as a game with nothing in it.
  for (const std::string& folder : command.Values("--game")) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) continue;  // named by BuildIndex
    if (const std::optional<std::string> why = install::NotAGameFolder(folder, HomeFolder())) {
      return CommandUsageError("deps", folder + ": " + *why);
    }
  }
  collection::ProviderIndex index;
  if (!BuildIndex(command, index)) return kExitFailed;
  DepsRun run(index, command, context);
  std::vector<Operand> operands;
  for (const std::string& path : command.operands) operands.push_back(TellOperand(path));
  // Packages are read a batch at a time on every processor, with the packages they need.
  constexpr std::size_t kBatch = 64;
  for (std::size_t first = 0; first < operands.size();) {
    if (operands[first].archive) {
      run.CheckArchive(operands[first++].path);
      continue;
    }
    std::size_t end = first + 1;
    while (end < operands.size() && end - first < kBatch && !operands[end].archive) ++end;
    run.CheckPackages(std::span(operands).subspan(first, end - first));
    first = end;
  }
  return run.failed() ? kExitFailed : kExitOk;
}

}  // namespace korvane::cli
