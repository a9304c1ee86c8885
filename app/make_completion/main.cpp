// Prints korvane-cli's completion script for a shell: make_completion bash|zsh. The build runs
// it, so the installed scripts always match the command table.
#include <cstdio>
#include <string_view>

#include "cli/cli_commands.h"
#include "cli/cli_completion.h"

int main(int argc, char** argv) {
  const std::string_view shell = argc == 2 ? argv[1] : "";
  const auto commands = korvane::cli::CommandSyntaxes();
  std::string script;
  if (shell == "bash") {
    script = korvane::cli::BashCompletion(commands);
  } else if (shell == "zsh") {
    script = korvane::cli::ZshCompletion(commands);
  } else {
    std::fputs("usage: make_completion bash|zsh\n", stderr);
    return 2;
  }
  return std::fputs(script.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
