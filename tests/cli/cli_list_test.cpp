#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>

#include "support/cli_runner.h"

namespace korvane {
namespace {

using fixtures::CliPath;
using fixtures::RunCli;

// Names may hold any byte but "/": none may reach the terminal as a control or split a row,
// and a name that is not UTF-8 must not read as its UTF-8 twin.
TEST(CliListTest, NamesNeitherStirTheTerminalNorCollide) {
  if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string root = folder.path().toStdString() + "/";
  const char* const names[] = {"DM-\x1b[31mRed.ut2", "DM-Two\nLines.ut2", "DM-\xE9t\xE9.ut2",
                               "DM-\xC3\xA9t\xC3\xA9.ut2"};
  for (const char* name : names) std::ofstream(root + name) << "x";

  const fixtures::CliRun columns = RunCli({"list", folder.path()});
  ASSERT_EQ(columns.status, 0) << columns.err;
  EXPECT_EQ(columns.out.find('\x1b'), std::string::npos) << columns.out;
  const struct {
    const char* shown;
  } rows[] = {{"DM-\\x1B[31mRed.ut2"}, {"DM-Two\\x0ALines.ut2"}, {"DM-\\xE9t\\xE9.ut2"},
              {"DM-\xC3\xA9t\xC3\xA9.ut2"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_NE(columns.out.find(row.shown), std::string::npos) << columns.out;
  }
  // A header and one line for each row: no name split a row.
  EXPECT_EQ(std::count(columns.out.begin(), columns.out.end(), '\n'), 5) << columns.out;

  const fixtures::CliRun json = RunCli({"list", "--json", folder.path()});
  ASSERT_EQ(json.status, 0) << json.err;
  for (const char* name : {"\"DM-\\u001b[31mRed.ut2\"", "\"DM-Two\\u000aLines.ut2\"",
                           "\"DM-\\udce9t\\udce9.ut2\"", "\"DM-\xC3\xA9t\xC3\xA9.ut2\""}) {
    SCOPED_TRACE(name);
    EXPECT_NE(json.out.find(name), std::string::npos) << json.out;
  }
}

}  // namespace
}  // namespace korvane
