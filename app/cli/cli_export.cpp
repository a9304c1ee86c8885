#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "cli/cli_commands.h"
#include "cli/package_check.h"
#include "convert/canvas.h"
#include "platform/folder_path.h"

namespace korvane::cli {

namespace {

// Shows the export's status texts on one line of a terminal; quiet otherwise.
class TerminalObserver : public ExportObserver {
 public:
  TerminalObserver() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~TerminalObserver() override { SetStatusText(""); }

  void SetStatusText(const std::string& text) override {
    if (!shown_) return;
    std::string line;
    for (char c : text) {
      if (c == '\n') line.push_back(' ');
      if (c != '\r' && c != '\n') line.push_back(c);
    }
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

}  // namespace

int RunExport(const ParsedCommand& command, const CommandContext& run) {
  const std::string cache_folder = command.Has("--cache")
                                       ? FolderPath(command.Value("--cache", ""))
                                       : CacheFolderIn(ProgramFolder(run.program));
  std::string error;
  if (!EnsureCacheFolder(cache_folder, &error)) {
    std::fprintf(stderr, "korvane-cli: cannot create the cache folder %s\n", error.c_str());
    return kExitFailed;
  }

  TextureConverter converter;
  if (!converter.Start()) {
    std::fputs(
        "korvane-cli: the texture converter did not start; screenshots that need "
        "converting are left out\n",
        stderr);
  }
  TerminalObserver observer;
  const ConvertContext context{cache_folder, converter, observer};
  QImage canvas = MakeCanvas();

  int status = kExitOk;
  for (const std::string& package : command.operands) {
    if (const std::string problem = PackageProblem(package); !problem.empty()) {
      observer.SetStatusText("");
      std::fprintf(stderr, "korvane-cli: %s: %s\n", package.c_str(), problem.c_str());
      status = kExitFailed;
      continue;
    }
    const FolderAndName split = SplitPath(package);
    const ExportResult result = ExportMap(split.name, split.folder, canvas, context);
    observer.SetStatusText("");
    for (const std::string& file : result.files) run.out.Write(cache_folder + file + "\n");
    run.out.Flush();
    if (!result.ok) {
      std::fprintf(stderr, "korvane-cli: %s: %s\n", package.c_str(), result.message.c_str());
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace korvane::cli
