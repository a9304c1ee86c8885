// The manual page's synopsis and the README's command block are written by hand; they must
// name exactly the commands and options the program accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "cli/cli_commands.h"

namespace korvane::cli {
namespace {

using Options = std::set<std::string>;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return {std::istreambuf_iterator<char>(in), {}};
}

Options OptionsIn(const std::string& text, const std::regex& option) {
  Options found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    found.insert("--" + (*it)[1].str());
  }
  return found;
}

Options TableOptions(const CommandSyntax& syntax) {
  Options options;
  for (const OptionSpec& option : syntax.options) options.emplace(option.name);
  return options;
}

// ".B korvane-cli NAME" up to the next ".br", options written as \-\-name.
Options ManSynopsisOptions(const std::string& page, const std::string& command) {
  const std::string head = ".B korvane-cli " + command + "\n";
  const std::size_t start = page.find(head);
  if (start == std::string::npos) return {"<no synopsis>"};
  const std::size_t end = page.find(".br", start);
  return OptionsIn(page.substr(start, end - start), std::regex(R"(\\-\\-([a-z0-9-]+))"));
}

// The line "build/bin/korvane-cli NAME ..." of the README's command block, up to its comment.
Options ReadmeOptions(const std::string& readme, const std::string& command) {
  const std::string head = "build/bin/korvane-cli " + command + " ";
  const std::size_t start = readme.find(head);
  if (start == std::string::npos) return {"<no line>"};
  const std::size_t end = readme.find_first_of("#\n", start);
  return OptionsIn(readme.substr(start, end - start), std::regex(R"(--([a-z0-9-]+))"));
}

TEST(CommandDocumentation, ManPageAndReadmeNameEveryCommandWithItsOptions) {
  const std::string page = ReadSource("data/korvane-cli.1");
  const std::string readme = ReadSource("README.md");
  for (const CommandSyntax& syntax : CommandSyntaxes()) {
    const std::string name(syntax.name);
    SCOPED_TRACE(name);
    EXPECT_EQ(ManSynopsisOptions(page, name), TableOptions(syntax));
    EXPECT_EQ(ReadmeOptions(readme, name), TableOptions(syntax));
    EXPECT_NE(page.find(".B " + name + "\n"), std::string::npos) << "no section in the page";
  }
}

}  // namespace
}  // namespace korvane::cli
