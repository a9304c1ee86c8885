#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

struct OptionSpec {
  std::string_view name;    // "--json"
  std::string_view value;   // what the option takes ("DIR"); empty for a flag
  std::string_view help;    // one line for --help
  bool repeatable = false;  // may be given more than once; every value counts
  std::string_view choices =
      {};  // the values it takes, between spaces ("fast best"); any when empty
};

// What a command's operands are, for shell completion, beyond what their name says.
enum class OperandCompletion {
  kByName,              // FOLDER: folders; PACKAGE: *.ut2 and folders; other names: files
  kPackageOrArchive,    // *.ut2, archives and folders
  kFolderOrArchive,     // archives and folders
  kInstallRecordNames,  // the names of the install records
};

// What a command accepts and how it is explained; the parser, the usage lines and the help
// all read it.
struct CommandSyntax {
  std::string_view name;
  std::span<const OptionSpec> options;
  std::string_view operand;   // "PACKAGE"
  bool many_operands;         // PACKAGE... rather than exactly one
  std::string_view summary;   // one line for the program's help
  std::string_view details;   // the paragraph of the command's own help
  std::string_view examples;  // argument lines after "korvane-cli <name> "
  OperandCompletion completion = OperandCompletion::kByName;
};

// A command line as its command's syntax reads it. Asking for an option the syntax does not
// declare is a slip of the program's own (a misspelt name would otherwise read as never
// given): it throws std::logic_error, which every test of the command meets.
struct ParsedCommand {
  std::map<std::string, std::string, std::less<>> options;                  // a flag maps to ""
  std::map<std::string, std::vector<std::string>, std::less<>> all_values;  // in the order given
  std::vector<std::string> operands;
  std::span<const OptionSpec> declared;  // the syntax's options

  bool Has(std::string_view option) const;
  // The option's value; `fallback` when it was not given. The last one given counts.
  std::string Value(std::string_view option, std::string_view fallback) const;
  // Every value given for an option, in order; none when it was not given.
  std::vector<std::string> Values(std::string_view option) const;
};

struct ParseResult {
  enum class Ask { kRun, kHelp, kVersion, kUsageError };
  Ask ask = Ask::kRun;
  ParsedCommand command;
  std::string error;  // for kUsageError: what is wrong, naming the argument
};

// Options may come anywhere before "--"; after it everything is an operand, and "-" alone is
// always one. -h, --help and --version are understood by every command and win over any
// mistake elsewhere, so that asking for help always gets it. An empty operand is refused: it
// is a variable the caller forgot to set, never a path.
ParseResult ParseCommand(const CommandSyntax& syntax, const std::vector<std::string>& args);

// "korvane-cli info [--json] PACKAGE..."
std::string Synopsis(const CommandSyntax& syntax);

// The command's help: synopsis, what it does, its options, examples.
std::string CommandHelp(const CommandSyntax& syntax);

}  // namespace korvane::cli
