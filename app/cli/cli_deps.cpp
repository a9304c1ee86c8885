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
#include "cli/map_needs_file.h"
#include "cli/map_origin.h"
#include "cli/package_check.h"
#include "cli/problem_line.h"
#include "collection/game_paths.h"
#include "collection/map_needs.h"
#include "collection/provider_index.h"
#include "collection/resolver.h"
#include "collection/stock_packages.h"
#include "package/byte_source.h"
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

// A map is named by its file's base name in what needs what.
std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

class DepsRun {
 public:
  DepsRun(const collection::ProviderIndex& index, const ParsedCommand& command,
          const CommandContext& context)
      : index_(index),
        stock_applies_(collection::StockListApplies(index)),
        resolver_(index, stock_applies_),
        json_(command.Has("--json")),
        context_(context) {}

  // Packages, `jobs` at a time; their reports in order.
  void CheckPackages(std::span<const std::string> paths) {
    std::vector<collection::MapNeedsRead> maps(paths.size());
    ParallelFor(paths.size(), 0, [&](std::size_t i) { maps[i] = ReadMapNeedsFile(paths[i]); });
    std::vector<const collection::MapNeeds*> read;
    for (const collection::MapNeedsRead& map : maps) {
      if (map.read) read.push_back(&map.needs);
    }
    resolver_.ReadAhead(read, 0);
    std::vector<collection::ResolvedMap> resolved(paths.size());
    ParallelFor(paths.size(), 0, [&](std::size_t i) {
      if (maps[i].read) resolved[i] = resolver_.Resolve(maps[i].needs, StemOf(paths[i]));
    });
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (ReportPackageProblem(paths[i])) {
        failed_ = true;
        continue;
      }
      Report({paths[i], ""}, maps[i], resolved[i]);
    }
  }

  // The maps of an archive, whose own packages and songs provide for them (and for no other).
  void CheckArchive(const std::string& path) {
    const archive::ArchiveNeeds archived = archive::ReadArchiveNeeds(path);
    collection::ProviderIndex index = index_;
    archive::AddArchiveProviders(path, archived, index);
    collection::Resolver resolver(index, stock_applies_);
    for (const archive::ArchiveNeeds::Map& map : archived.maps) {
      Report({path, map.member}, map.needs,
             map.needs.read ? resolver.Resolve(map.needs.needs, StemOf(map.member))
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

bool IsArchiveOperand(const std::string& path) {
  return !PackageProblem(path).empty() && archive::IsArchiveFile(path);
}

}  // namespace

int RunDeps(const ParsedCommand& command, const CommandContext& context) {
  collection::ProviderIndex index;
  if (!BuildIndex(command, index)) return kExitFailed;
  DepsRun run(index, command, context);
  const std::vector<std::string>& paths = command.operands;
  // Packages are read a batch at a time on every processor, with the packages they need.
  constexpr std::size_t kBatch = 64;
  for (std::size_t first = 0; first < paths.size();) {
    if (IsArchiveOperand(paths[first])) {
      run.CheckArchive(paths[first++]);
      continue;
    }
    std::size_t end = first + 1;
    while (end < paths.size() && end - first < kBatch && !IsArchiveOperand(paths[end])) ++end;
    run.CheckPackages(std::span(paths).subspan(first, end - first));
    first = end;
  }
  return run.failed() ? kExitFailed : kExitOk;
}

}  // namespace korvane::cli
