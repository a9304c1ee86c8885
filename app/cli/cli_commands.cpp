#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

namespace korvane::cli {

namespace {

constexpr OptionSpec kInfoOptions[] = {{"--json", ""}};
constexpr OptionSpec kExportOptions[] = {{"--cache", "DIR"}};
constexpr OptionSpec kListOptions[] = {{"--filter", "PREFIX"}, {"--json", ""}};

struct Command {
  CommandSpec spec;
  int (*run)(const ParsedCommand&, const CommandContext&);
};

const Command kCommands[] = {
    {{"info", kInfoOptions, "PACKAGE", true}, RunInfo},
    {{"export", kExportOptions, "PACKAGE", true}, RunExport},
    {{"list", kListOptions, "FOLDER", false}, RunList},
};

// The synopsis of one command, or of all of them when there is none.
int Usage(const Command* only) {
  std::string text;
  for (const Command& command : kCommands) {
    if (only != nullptr && only != &command) continue;
    text += (text.empty() ? "usage: " : "       ") + Synopsis(command.spec) + "\n";
  }
  std::fputs(text.c_str(), stderr);
  return kExitUsage;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const CommandContext context{argc > 0 ? argv[0] : ""};
  if (args.empty()) return Usage(nullptr);
  for (const Command& command : kCommands) {
    if (args.front() != command.spec.name) continue;
    const auto parsed =
        ParseCommand(command.spec, std::vector<std::string>(args.begin() + 1, args.end()));
    return parsed ? command.run(*parsed, context) : Usage(&command);
  }
  return Usage(nullptr);
}

}  // namespace korvane::cli
