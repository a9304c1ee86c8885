#pragma once

#include <span>
#include <string>

#include "cli/cli_options.h"

namespace korvane::cli {

// Shell completion scripts for korvane-cli, written from the command table so that a new
// command or option is completed without anyone editing a script. Operands named FOLDER
// complete folders, PACKAGE complete *.ut2 files and folders, unless the command's completion
// says more: archives too (by their extensions, any letter case), or the install records'
// names (asked of the program). Option values named DIR complete folders, values with choices
// those, other values nothing.
std::string BashCompletion(std::span<const CommandSyntax> commands);
std::string ZshCompletion(std::span<const CommandSyntax> commands);

}  // namespace korvane::cli
