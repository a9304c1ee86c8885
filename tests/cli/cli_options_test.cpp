#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::cli {
namespace {

using Ask = ParseResult::Ask;

constexpr OptionSpec kOptions[] = {{"--json", "", ""}, {"--cache", "DIR", ""}};
constexpr CommandSyntax kMany{"export", kOptions, "PACKAGE", true, "", "", ""};
constexpr CommandSyntax kOne{"list", kOptions, "FOLDER", false, "", "", ""};

TEST(CliOptionsTest, ParsesOptionsAndOperandsAlike) {
  struct Case {
    const char* name;
    const CommandSyntax& syntax;
    std::vector<std::string> args;
    Ask ask;
    std::map<std::string, std::string, std::less<>> options = {};
    std::vector<std::string> operands = {};
    std::string error = "";
  };
  const Case cases[] = {
      {"options anywhere", kMany, {"a", "--json", "b"}, Ask::kRun, {{"--json", ""}}, {"a", "b"}},
      {"the last value counts",
       kMany,
       {"--cache", "x", "a", "--cache", "y"},
       Ask::kRun,
       {{"--cache", "y"}},
       {"a"}},
      {"a value may look like an option",
       kMany,
       {"--cache", "--json", "a"},
       Ask::kRun,
       {{"--cache", "--json"}},
       {"a"}},
      {"after -- all are operands",
       kMany,
       {"--", "--json", "-h", "-"},
       Ask::kRun,
       {},
       {"--json", "-h", "-"}},
      {"a lone dash is an operand", kOne, {"-"}, Ask::kRun, {}, {"-"}},
      {"help wins over a mistake", kOne, {"--bogus", "a", "b", "--help"}, Ask::kHelp},
      {"short help", kMany, {"-h"}, Ask::kHelp},
      {"version", kMany, {"a", "--version"}, Ask::kVersion},
      {"help after -- is an operand", kOne, {"--", "--help"}, Ask::kRun, {}, {"--help"}},
      {"unknown option", kMany, {"a", "--jsn"}, Ask::kUsageError, {}, {}, "unknown option '--jsn'"},
      {"a single dash option is unknown too",
       kOne,
       {"-x"},
       Ask::kUsageError,
       {},
       {},
       "unknown option '-x'"},
      {"missing value",
       kMany,
       {"a", "--cache"},
       Ask::kUsageError,
       {},
       {},
       "option '--cache' needs a DIR"},
      {"missing operand", kMany, {"--json"}, Ask::kUsageError, {}, {}, "missing PACKAGE"},
      {"second operand of a one-operand command",
       kOne,
       {"a", "b"},
       Ask::kUsageError,
       {},
       {},
       "unexpected argument 'b' (one FOLDER only)"},
      {"empty operand", kMany, {"a", ""}, Ask::kUsageError, {}, {}, "empty PACKAGE argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = ParseCommand(c.syntax, c.args);
    EXPECT_EQ(result.ask, c.ask);
    EXPECT_EQ(result.error, c.error);
    if (c.ask != Ask::kRun) continue;
    EXPECT_EQ(result.command.options, c.options);
    EXPECT_EQ(result.command.operands, c.operands);
  }
}

TEST(CliOptionsTest, AskingForAnOptionTheCommandLacksIsAnError) {
  const ParsedCommand command = ParseCommand(kMany, {"--json", "a"}).command;
  EXPECT_TRUE(command.Has("--json"));
  EXPECT_EQ(command.Value("--cache", "none"), "none");
  // A misspelt name would otherwise read as an option never given.
  EXPECT_THROW(command.Has("--jsno"), std::logic_error);
  EXPECT_THROW(command.Value("--png", ""), std::logic_error);
  EXPECT_THROW(command.Values("--game"), std::logic_error);
}

TEST(CliOptionsTest, UsageAndHelpComeFromTheSameTable) {
  const OptionSpec options[] = {{"--filter", "PREFIX", "only these"}, {"--json", "", "JSON"}};
  const CommandSyntax syntax{"list", options,         "FOLDER",           false,
                         "rows", "Lists FOLDER.", "Maps\n--json Maps"};
  EXPECT_EQ(Synopsis(syntax), "korvane-cli list [--filter PREFIX] [--json] FOLDER");
  EXPECT_EQ(CommandHelp(syntax),
            "usage: korvane-cli list [--filter PREFIX] [--json] FOLDER\n\n"
            "Lists FOLDER.\n\n"
            "Options:\n"
            "  --filter PREFIX   only these\n"
            "  --json            JSON\n"
            "  -h, --help        show this help\n"
            "  --version         show the program's version\n\n"
            "Examples:\n"
            "  korvane-cli list Maps\n"
            "  korvane-cli list --json Maps\n");
}

}  // namespace
}  // namespace korvane::cli
