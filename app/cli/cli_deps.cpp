#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/deps_report.h"
#include "cli/game_roots.h"
#include "cli/heap_reuse.h"
#include "cli/package_check.h"
#include "cli/problem_line.h"
#include "collection/game_paths.h"
#include "collection/map_needs.h"
#include "collection/provider_index.h"
#include "collection/resolver.h"
#include "collection/stock_packages.h"
#include "package/byte_cursor.h"
#include "package/byte_source.h"
#include "platform/parallel_for.h"

namespace korvane::cli {

namespace {

struct MapRead {
  bool read = false;
  collection::MapNeeds needs;
  std::string error;  // when not read
};

MapRead ReadNeeds(const std::string& path) {
  MapRead result;
  const std::unique_ptr<package::FileByteSource> source =
      package::FileByteSource::Open(path, result.error);
  if (!source) {
    result.error = "cannot open: " + result.error;
    return result;
  }
  try {
    const package::PackageTables tables = package::PackageTables::Read(*source);
    result.needs = collection::ReadMapNeeds(*source, tables);
    result.read = true;
  } catch (const package::PackageError& error) {
    result.error = error.what();
  }
  return result;
}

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

}  // namespace

int RunDeps(const ParsedCommand& command, const CommandContext& context) {
  ReuseFreedMemory();  // a map's tables are megabytes, made and dropped map after map
  collection::ProviderIndex index;
  if (!BuildIndex(command, index)) return kExitFailed;
  collection::Resolver resolver(index, collection::StockListApplies(index));
  const bool json = command.Has("--json");
  int status = kExitOk;
  const std::vector<std::string>& paths = command.operands;
  // A batch of maps is read on every processor, with the packages they need; the reports are
  // then written in order.
  constexpr std::size_t kBatch = 64;
  for (std::size_t first = 0; first < paths.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, paths.size() - first);
    std::vector<MapRead> maps(count);
    ParallelFor(count, 0, [&](std::size_t i) { maps[i] = ReadNeeds(paths[first + i]); });
    std::vector<const collection::MapNeeds*> read;
    for (const MapRead& map : maps) {
      if (map.read) read.push_back(&map.needs);
    }
    resolver.ReadAhead(read, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& path = paths[first + i];
      const MapRead& map = maps[i];
      if (ReportPackageProblem(path)) {
        status = kExitFailed;
        continue;
      }
      if (!map.read) {
        ReportProblem(path, map.error);
        status = kExitFailed;
        continue;
      }
      const collection::ResolvedMap resolved =
          resolver.Resolve(map.needs, std::filesystem::path(path).stem().string());
      context.out.Write(json ? DepsJsonLine(path, resolved, map.needs.errors)
                             : DepsPlainText(path, resolved));
      context.out.Flush();
      for (const std::string& error : map.needs.errors) ReportProblem(path, error);
      if (!resolved.Complete() || !map.needs.errors.empty()) status = kExitFailed;
    }
  }
  return status;
}

}  // namespace korvane::cli
