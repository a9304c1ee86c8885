/*
 * Runs the built program, or calls the option parser directly, and checks how command-line
 * arguments are answered. Help and version print to standard output and end with status 0. An
 * unknown option is named on standard error and ends with status 2. Qt's own options, their values
 * and anything after "--" are left for the window to handle.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "korvane_program.h"

namespace korvane::testing {
namespace {

// The real program without any display: what it answers must not need one.
ProgramEnded RunWithoutDisplay(const QStringList& arguments) {
  // The folder is removed only when this function returns, which is after RunKorvane has seen the
  // program end.
  QTemporaryDir folder;
  return RunKorvane(arguments, folder.path(), [](QProcessEnvironment& environment) {
    // With no platform plugin and no display variables, any attempt to open a window would fail,
    // so passing here shows the answer came first.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
  });
}

TEST(CommandLineTest, HelpAndVersionAnswerWithoutAWindow) {
  const struct {
    QStringList arguments;
    const char* printed;  // a pattern of the whole standard output
  } cases[] = {
      {{"--help"}, "^Usage: korvane \\[FOLDER \\| MAP\\]\\n(.|\\n)*--version(.|\\n)*\\n$"},
      {{"-h"}, "^Usage: korvane \\[FOLDER \\| MAP\\]\\n"},
      {{"somewhere", "--help"}, "^Usage: korvane "},
      {{"-platform", "xcb", "--help"}, "^Usage: korvane "},
      {{"--version"}, "^korvane \\d+\\.\\d+(\\.\\d+)?\\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramEnded ended = RunWithoutDisplay(c.arguments);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.errors, "");
    EXPECT_TRUE(QString::fromUtf8(ended.printed).contains(QRegularExpression(c.printed)))
        << ended.printed.toStdString();
  }
}

// The first unknown option is reported even when --help follows it, and "--versio" is not taken as
// a short form of --version.
TEST(CommandLineTest, AnUnknownOptionIsNamedWithStatusTwo) {
  const struct {
    QStringList arguments;
    const char* named;
  } cases[] = {
      {{"-x"}, "-x"},
      {{"--fullscreen", "--help"}, "--fullscreen"},
      {{"somewhere", "--versio"}, "--versio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramEnded ended = RunWithoutDisplay(c.arguments);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.printed, "");
    EXPECT_EQ(ended.errors.toStdString(),
              std::string("korvane: unknown option '") + c.named + "'; try 'korvane --help'\n");
  }
}

// Qt's own options are passed over with their values; after "--" nothing is an option.
TEST(CommandLineTest, QtOptionsAndPathsAfterTheEndOfOptionsStartTheWindow) {
  const struct {
    std::vector<const char*> arguments;
    bool answered;
  } cases[] = {
      {{}, false},
      {{"-style", "--help"}, false},  // "--help" is the style's name
      {{"--style=fusion", "-reverse", "maps"}, false},
      {{"--", "-x", "--help"}, false},
      {{"-"}, false},  // a path, however odd
      {{"-platform", "offscreen", "-y"}, true},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"korvane"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(::testing::PrintToString(argv));
    // One temporary file takes both outputs, so nothing the parser prints reaches the test's own
    // output.
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    // has_value() means the parser answered itself. For example "-y", which follows the value of
    // -platform, is unknown.
    EXPECT_EQ(
        AnswerOptions(static_cast<int>(argv.size()), argv.data(), "0.1", sink, sink).has_value(),
        c.answered);
    std::fclose(sink);
  }
}

}  // namespace
}  // namespace korvane::testing
