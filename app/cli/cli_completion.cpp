#include "cli/cli_completion.h"

#include <string_view>

#include "archive/archive_extensions.h"
#include "cli/cli_commands.h"

namespace korvane::cli {

namespace {

// -h, --help and --version are understood everywhere (see ParseCommand).
constexpr std::string_view kCommonOptions = "-h --help --version";

std::string Joined(std::span<const OptionSpec> options, bool (*keep)(const OptionSpec&)) {
  std::string text;
  for (const OptionSpec& option : options) {
    if (!keep(option)) continue;
    if (!text.empty()) text += ' ';
    text += option.name;
  }
  return text;
}

bool Any(const OptionSpec&) { return true; }
bool TakesFolder(const OptionSpec& option) { return option.value == "DIR"; }
bool TakesOther(const OptionSpec& option) { return !option.value.empty() && option.value != "DIR"; }

// Text inside single quotes in a shell script.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// An explanation inside the brackets of a zsh _arguments description.
std::string Bracketed(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\' || c == '[' || c == ']') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The word the scripts branch on for a command's operands.
std::string OperandKind(const CommandSyntax& command) {
  switch (command.completion) {
    case OperandCompletion::kPackageOrArchive:
      return "PACKAGE_OR_ARCHIVE";
    case OperandCompletion::kFolderOrArchive:
      return "FOLDER_OR_ARCHIVE";
    case OperandCompletion::kInstallRecordNames:
      return "INSTALL_NAME";
    case OperandCompletion::kByName:
      break;
  }
  return std::string(command.operand);
}

// The archive extensions without their first dot, between `separator`s: "zip|7z|...".
std::string ArchiveExtensionList(std::string_view separator, std::string_view before) {
  std::string list;
  for (const std::string_view extension : archive::ArchiveExtensions()) {
    if (!list.empty()) list += separator;
    list += std::string(before) + std::string(extension.substr(1));
  }
  return list;
}

// Bash lines adding to COMPREPLY the files the completed word starts that are no folders and
// whose lower-case names match `patterns` ("*.ut2 | *.zip").
std::string BashMatchingFiles(const std::string& patterns) {
  return "    local f\n"
         "    while IFS= read -r f; do\n"
         "      [[ -d $f ]] && continue\n"
         "      case ${f,,} in\n"
         "      " +
         patterns +
         ") COMPREPLY+=(\"$f\") ;;\n"
         "      esac\n"
         "    done < <(compgen -f -- \"$cur\")\n";
}

}  // namespace

std::string BashCompletion(std::span<const CommandSyntax> commands) {
  std::string names;
  std::string branches;
  std::string choices;
  for (const CommandSyntax& command : commands) {
    names += std::string(command.name) + ' ';
    branches += "  " + std::string(command.name) +
                ")\n    options=" + Quoted(Joined(command.options, Any)) +
                " folder_values=" + Quoted(Joined(command.options, TakesFolder)) +
                " other_values=" + Quoted(Joined(command.options, TakesOther)) +
                " operand=" + Quoted(OperandKind(command)) + " ;;\n";
    for (const OptionSpec& option : command.options) {
      if (option.choices.empty()) continue;
      choices += "    " + Quoted(std::string(command.name) + " " + std::string(option.name)) +
                 ") mapfile -t COMPREPLY < <(compgen -W " + Quoted(option.choices) +
                 " -- \"$cur\") ;;\n";
    }
  }
  const std::string archives = ArchiveExtensionList(" | ", "*.");
  return "# bash completion for korvane-cli, written from its command table at build time.\n"
         "_korvane_cli() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  COMPREPLY=()\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    mapfile -t COMPREPLY < <(compgen -W " +
         Quoted(names + std::string(kCommonOptions)) +
         " -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  local options folder_values other_values operand i\n"
         "  case ${COMP_WORDS[1]} in\n" +
         branches +
         "  *) return 0 ;;\n"
         "  esac\n"
         "  # After \"--\" every word is an operand.\n"
         "  for ((i = 2; i < COMP_CWORD; i++)); do\n"
         "    if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
         "      options='' folder_values='' other_values=''\n"
         "    fi\n"
         "  done\n"
         "  if [[ -n $prev && \" $folder_values \" == *\" $prev \"* ]]; then\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ -n $prev && \" $other_values \" == *\" $prev \"* ]]; then\n"
         "    case \"${COMP_WORDS[1]} $prev\" in\n" +
         choices +
         "    esac\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ -n $options && $cur == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$options " +
         std::string(kCommonOptions) +
         "\" -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ $operand == INSTALL_NAME ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$(\"${COMP_WORDS[0]}\" " +
         kInstallNamesOption +
         " 2>/dev/null)\" -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  case $operand in\n"
         "  FOLDER) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\") ;;\n"
         "  PACKAGE) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"; compgen -f -X "
         "'!*.[uU][tT]2' -- \"$cur\") ;;\n"
         "  PACKAGE_OR_ARCHIVE)\n"
         "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n" +
         BashMatchingFiles("*.ut2 | " + archives) +
         "    ;;\n"
         "  FOLDER_OR_ARCHIVE)\n"
         "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n" +
         BashMatchingFiles(archives) +
         "    ;;\n"
         "  *) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\") ;;\n"
         "  esac\n"
         "  return 0\n"
         "}\n"
         "complete -F _korvane_cli korvane-cli\n";
}

std::string ZshCompletion(std::span<const CommandSyntax> commands) {
  std::string described;
  std::string branches;
  for (const CommandSyntax& command : commands) {
    described +=
        "    " + Quoted(std::string(command.name) + ":" + std::string(command.summary)) + "\n";
    std::string arguments;
    for (const OptionSpec& option : command.options) {
      std::string argument = std::string(option.value.empty() ? "" : "*") +
                             std::string(option.name) + "[" + Bracketed(option.help) + "]";
      // append() rather than "+": GCC 12 warns falsely (-Wrestrict) on ":" + std::string.
      if (TakesFolder(option)) argument.append(":").append(option.value).append(":_files -/");
      if (TakesOther(option)) {
        argument.append(":").append(option.value).append(":");
        argument.append(option.choices.empty() ? std::string(" ")
                                               : "(" + std::string(option.choices) + ")");
      }
      arguments += "      " + Quoted(argument) + "\n";
    }
    const std::string kind = OperandKind(command);
    const std::string archives = ArchiveExtensionList("|", "");
    const std::string action =
        kind == "FOLDER"               ? "_files -/"
        : kind == "PACKAGE"            ? "_files -g \"*.(#i)ut2(-.)\""
        : kind == "PACKAGE_OR_ARCHIVE" ? "_files -g \"*.(#i)(ut2|" + archives + ")(-.)\""
        : kind == "FOLDER_OR_ARCHIVE"  ? "_files -g \"*.(#i)(" + archives + ")(-.)\""
        : kind == "INSTALL_NAME"       ? "{compadd -- ${(f)\"$($program " +
                                       std::string(kInstallNamesOption) + " 2>/dev/null)\"}}"
                                 : "_files";
    arguments += "      " +
                 Quoted(std::string(command.many_operands ? "*:" : ":") +
                        std::string(command.operand) + ":" + action) +
                 "\n";
    branches +=
        "  " + std::string(command.name) + ")\n    arguments=(\n" + arguments + "    ) ;;\n";
  }
  return "#compdef korvane-cli\n"
         "# zsh completion for korvane-cli, written from its command table at build time.\n"
         "local -a commands arguments\n"
         "local program=$words[1]\n"
         "if ((CURRENT == 2)); then\n"
         "  commands=(\n" +
         described +
         "  )\n"
         "  if [[ $PREFIX == -* ]]; then\n"
         "    compadd -- -h --help --version\n"
         "  else\n"
         "    _describe -t commands 'korvane-cli command' commands\n"
         "  fi\n"
         "  return\n"
         "fi\n"
         "case $words[2] in\n" +
         branches +
         "  *) return 1 ;;\n"
         "esac\n"
         "words=(\"${(@)words[2,-1]}\")\n"
         "((CURRENT--))\n"
         "_arguments -s -S : $arguments '(- *)'{-h,--help}'[show the help]' "
         "'(- *)--version[show the version]'\n";
}

}  // namespace korvane::cli
