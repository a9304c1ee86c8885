#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cache/cache_location.h"
#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "cli/cli_commands.h"
#include "cli/json_text.h"
#include "cli/package_check.h"
#include "cli/problem_line.h"
#include "convert/canvas.h"
#include "platform/folder_enumeration.h"
#include "platform/folder_path.h"

namespace korvane::cli {

namespace {

// Shows the export's status texts on one line of a terminal; quiet otherwise.
class TerminalObserver : public ExportObserver {
 public:
  TerminalObserver() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~TerminalObserver() override { ClearStatus(); }

  void SetStatus(std::string_view first, std::string_view second) override {
    if (!shown_) return;
    // Either line may name the map: shown as names are.
    const std::string line = first.empty() && second.empty()
                                 ? std::string()
                                 : TerminalPath(first) + ' ' + TerminalPath(second);
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
  }

 private:
  bool shown_;
};

// The folder of the running program, ending in "/": /proc/self/exe, else the folder of argv0.
std::string ProgramFolder(const char* argv0) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
  const std::string path = n > 0 ? std::string(target, static_cast<std::size_t>(n))
                                 : std::string(argv0 != nullptr ? argv0 : "");
  return SplitPath(path).folder;
}

// The packages one argument stands for: a folder its *.ut2 files, one level down and in name
// order; anything else itself. A folder that cannot be read or holds none gives its reason.
std::vector<std::string> PackagesOf(const std::string& argument, std::string* problem) {
  std::error_code error;
  if (!std::filesystem::is_directory(argument, error)) return {argument};
  const std::string folder = FolderPath(argument);
  const FolderEnumeration found = EnumerateFolder(folder, WildcardPattern("*.ut2"), 0);
  if (found.error != 0) {
    *problem = "cannot read the folder: " + SystemErrorText(found.error);
    return {};
  }
  std::vector<std::string> names;
  for (const FolderEntry& entry : found.entries) names.push_back(entry.name);
  std::ranges::sort(names);
  if (names.empty()) *problem = "no *.ut2 packages in the folder";
  std::vector<std::string> packages;
  for (const std::string& name : names) packages.push_back(folder + name);
  return packages;
}

}  // namespace

int RunExport(const ParsedCommand& command, const CommandContext& run) {
  const std::string quality = command.Value("--quality", "fast");
  if (quality != "fast" && quality != "best") {
    return CommandUsageError("export", "--quality takes fast or best, not " + quality);
  }
  const std::string cache_folder = command.Has("--cache")
                                       ? FolderPath(command.Value("--cache", ""))
                                       : CacheFolderFor(ProgramFolder(run.program));
  if (cache_folder.empty()) {
    std::fprintf(stderr, "korvane-cli: %s; give one with --cache DIR\n", kNoCacheFolder);
    return kExitFailed;
  }
  if (const Status made = EnsureCacheFolder(cache_folder); !made) {
    // The folder asked for, then the one whose creation failed and why.
    std::fprintf(stderr, "korvane-cli: cannot create the cache folder %s: %s\n",
                 TerminalPath(cache_folder).c_str(), TerminalPath(made.error().Text()).c_str());
    return kExitFailed;
  }

  TextureConverter converter(quality == "best" ? kBestDxt1Fit : kDefaultDxt1Fit);
  if (!converter.Start()) {
    std::fputs(
        "korvane-cli: the texture converter did not start; screenshots that need "
        "converting are left out\n",
        stderr);
  }
  TerminalObserver observer;
  const MapReader reader = command.Has("--scan") ? MapReader::kScanOnly : MapReader::kTablesFirst;
  const ConvertContext context{cache_folder, converter, observer};
  Image canvas = MakeCanvas();

  int status = kExitOk;
  const auto report = [&](const std::string& name, const std::string& problem) {
    observer.ClearStatus();
    ReportProblem(name, problem);
    status = kExitFailed;
  };
  for (const std::string& argument : command.operands) {
    std::string problem;
    for (const std::string& package : PackagesOf(argument, &problem)) {
      if (const std::string not_package = PackageProblem(package); !not_package.empty()) {
        report(package, not_package);
        continue;
      }
      const FolderAndName split = SplitPath(package);
      const ExportResult result =
          ExportMap(split.name, split.folder, canvas, context, EarlierFiles::kRemove, reader);
      observer.ClearStatus();
      for (const std::string& file : result.files)
        run.out.Write(TerminalPath(cache_folder + file) + "\n");
      run.out.Flush();
      if (result.failure) report(package, result.failure->Text());
    }
    if (!problem.empty()) report(argument, problem);
  }
  return status;
}

}  // namespace korvane::cli
