#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

struct OptionSpec {
  std::string_view name;   // "--json"
  std::string_view value;  // what the option takes ("DIR"); empty for a flag
};

// What a command accepts; the parser and the usage text both read it.
struct CommandSpec {
  std::string_view name;
  std::span<const OptionSpec> options;
  std::string_view operand;  // "PACKAGE"
  bool many_operands;        // PACKAGE... rather than exactly one
};

struct ParsedCommand {
  std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""
  std::vector<std::string> operands;

  bool Has(std::string_view option) const { return options.contains(option); }
  // The option's value; `fallback` when it was not given. The last one given counts.
  std::string Value(std::string_view option, std::string_view fallback) const;
};

// Options may come anywhere before "--"; after it everything is an operand, and "-" alone is
// always one. An empty operand is refused: it is a variable the caller forgot to set, never a
// path. Nothing when the arguments do not fit `spec`.
std::optional<ParsedCommand> ParseCommand(const CommandSpec& spec,
                                          const std::vector<std::string>& args);

// "korvane-cli info [--json] PACKAGE..."
std::string Synopsis(const CommandSpec& spec);

}  // namespace korvane::cli
