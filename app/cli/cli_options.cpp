#include "cli/cli_options.h"

#include <algorithm>
#include <stdexcept>

namespace korvane::cli {

namespace {

using Ask = ParseResult::Ask;

// Every command understands these besides its own.
constexpr OptionSpec kCommonOptions[] = {{"-h, --help", "", "show this help"},
                                         {"--version", "", "show the program's version"}};

ParseResult UsageError(std::string error) { return {Ask::kUsageError, {}, std::move(error)}; }

// The words of an option list lined up: "  --cache DIR   the cache folder ...".
std::string OptionLines(std::span<const OptionSpec> options) {
  const auto shown = [](const OptionSpec& option) {
    return std::string(option.name) + (option.value.empty() ? "" : " ") + std::string(option.value);
  };
  std::size_t width = 0;
  for (const OptionSpec& option : options) width = std::max(width, shown(option).size());
  for (const OptionSpec& option : kCommonOptions) width = std::max(width, shown(option).size());
  std::string text;
  const auto add = [&](const OptionSpec& option) {
    const std::string left = shown(option);
    text +=
        "  " + left + std::string(width - left.size() + 3, ' ') + std::string(option.help) + "\n";
  };
  for (const OptionSpec& option : options) add(option);
  for (const OptionSpec& option : kCommonOptions) add(option);
  return text;
}

}  // namespace

namespace {

void CheckDeclared(std::span<const OptionSpec> declared, std::string_view option) {
  if (std::ranges::find(declared, option, &OptionSpec::name) == declared.end()) {
    throw std::logic_error("the command declares no option " + std::string(option));
  }
}

}  // namespace

bool ParsedCommand::Has(std::string_view option) const {
  CheckDeclared(declared, option);
  return options.contains(option);
}

std::string ParsedCommand::Value(std::string_view option, std::string_view fallback) const {
  CheckDeclared(declared, option);
  const auto found = options.find(option);
  return std::string(found == options.end() ? fallback : std::string_view(found->second));
}

std::vector<std::string> ParsedCommand::Values(std::string_view option) const {
  CheckDeclared(declared, option);
  const auto found = all_values.find(option);
  return found == all_values.end() ? std::vector<std::string>() : found->second;
}

ParseResult ParseCommand(const CommandSyntax& syntax, const std::vector<std::string>& args) {
  const auto end_of_options = std::ranges::find(args, "--");
  for (auto arg = args.begin(); arg != end_of_options; ++arg) {
    if (*arg == "-h" || *arg == "--help") return {Ask::kHelp, {}, {}};
  }
  if (std::find(args.begin(), end_of_options, "--version") != end_of_options) {
    return {Ask::kVersion, {}, {}};
  }

  ParseResult result;
  ParsedCommand& parsed = result.command;
  parsed.declared = syntax.options;
  const std::string operand(syntax.operand);
  for (auto arg = args.begin(); arg != args.end(); ++arg) {
    if (arg == end_of_options) continue;
    if (arg > end_of_options || *arg == "-" || !arg->starts_with('-')) {
      if (arg->empty()) return UsageError("empty " + operand + " argument");
      if (!parsed.operands.empty() && !syntax.many_operands) {
        return UsageError("unexpected argument '" + *arg + "' (one " + operand + " only)");
      }
      parsed.operands.push_back(*arg);
      continue;
    }
    const auto option = std::ranges::find(syntax.options, *arg, &OptionSpec::name);
    if (option == syntax.options.end()) return UsageError("unknown option '" + *arg + "'");
    if (option->value.empty()) {
      parsed.options[*arg] = "";
    } else if (arg + 1 != args.end()) {
      if (!option->repeatable) parsed.all_values[*arg].clear();
      parsed.options[*arg] = *(arg + 1);
      parsed.all_values[*arg].push_back(*(arg + 1));
      ++arg;
    } else {
      return UsageError("option '" + *arg + "' needs a " + std::string(option->value));
    }
  }
  if (parsed.operands.empty()) return UsageError("missing " + operand);
  return result;
}

std::string Synopsis(const CommandSyntax& syntax) {
  std::string text = "korvane-cli " + std::string(syntax.name);
  for (const OptionSpec& option : syntax.options) {
    text += " [" + std::string(option.name);
    if (!option.value.empty()) text += " " + std::string(option.value);
    text += "]";
    if (option.repeatable) text += "...";
  }
  text += " " + std::string(syntax.operand);
  if (syntax.many_operands) text += "...";
  return text;
}

std::string CommandHelp(const CommandSyntax& syntax) {
  std::string examples;
  std::string_view lines = syntax.examples;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    examples += "  korvane-cli " + std::string(syntax.name) + " " +
                std::string(lines.substr(0, end)) + "\n";
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  return "usage: " + Synopsis(syntax) + "\n\n" + std::string(syntax.details) + "\n\nOptions:\n" +
         OptionLines(syntax.options) + "\nExamples:\n" + examples;
}

}  // namespace korvane::cli
