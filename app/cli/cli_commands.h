#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_output.h"

namespace korvane::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The whole program, given its arguments as main() has them; returns the exit status.
int RunCommandLine(int argc, const char* const* argv);

// What every command may need besides its arguments.
struct CommandContext {
  const char* program;  // argv[0]
  Output& out;          // standard output; messages go to stderr directly
};

// Each command gets its parsed arguments and returns the exit status.
int RunInfo(const ParsedCommand& command, const CommandContext& context);
int RunExport(const ParsedCommand& command, const CommandContext& context);
int RunList(const ParsedCommand& command, const CommandContext& context);
int RunSummary(const ParsedCommand& command, const CommandContext& context);
int RunCatalog(const ParsedCommand& command, const CommandContext& context);
int RunDeps(const ParsedCommand& command, const CommandContext& context);
int RunInstall(const ParsedCommand& command, const CommandContext& context);
int RunUninstall(const ParsedCommand& command, const CommandContext& context);

// `korvane-cli --install-names` prints the name of every install record, one a line, for the
// shell completion of uninstall; names a line cannot hold are left out.
inline constexpr char kInstallNamesOption[] = "--install-names";
int PrintInstallNames(const CommandContext& context);

// The syntax of every command, in the order of the program's help.
std::vector<CommandSyntax> CommandSyntaxes();

// For a command that finds a mistake in its options' values: names it as a usage error of
// that command on stderr and gives the usage exit status.
int CommandUsageError(std::string_view command, const std::string& error);

}  // namespace korvane::cli
