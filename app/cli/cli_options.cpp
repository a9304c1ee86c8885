#include "cli/cli_options.h"

#include <algorithm>

namespace korvane::cli {

std::string ParsedCommand::Value(std::string_view option, std::string_view fallback) const {
  const auto found = options.find(option);
  return std::string(found == options.end() ? fallback : std::string_view(found->second));
}

std::optional<ParsedCommand> ParseCommand(const CommandSpec& spec,
                                          const std::vector<std::string>& args) {
  ParsedCommand parsed;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_done || arg == "-" || !arg.starts_with('-')) {
      if (arg.empty()) return std::nullopt;
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    const auto option = std::ranges::find(spec.options, arg, &OptionSpec::name);
    if (option == spec.options.end()) return std::nullopt;
    if (option->value.empty()) {
      parsed.options[arg] = "";
    } else if (i + 1 < args.size()) {
      parsed.options[arg] = args[++i];
    } else {
      return std::nullopt;
    }
  }
  const std::size_t count = parsed.operands.size();
  if (count == 0 || (count > 1 && !spec.many_operands)) return std::nullopt;
  return parsed;
}

std::string Synopsis(const CommandSpec& spec) {
  std::string text = "korvane-cli " + std::string(spec.name);
  for (const OptionSpec& option : spec.options) {
    text += " [" + std::string(option.name);
    if (!option.value.empty()) text += " " + std::string(option.value);
    text += "]";
  }
  text += " " + std::string(spec.operand);
  if (spec.many_operands) text += "...";
  return text;
}

}  // namespace korvane::cli
