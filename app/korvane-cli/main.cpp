#include "cli/cli_commands.h"

int main(int argc, char** argv) { return korvane::cli::RunCommandLine(argc, argv); }
