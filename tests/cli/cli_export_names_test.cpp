// Map names reach `export`'s output, its progress line and its error lines as the README's
// rules for names say: no control byte reaches the terminal, a UTF-8 name shows as itself and
// a Latin-1 name never as its UTF-8 twin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/folder_fixture.h"
#include "support/package_builder.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using fixtures::CliPath;
using fixtures::RunCli;

struct Name {
  std::string base;   // the map's file name without ".ut2"
  std::string shown;  // how it must show
};

const Name kNames[] = {
    {"DM-\x1b[31mRed", "DM-\\x1B[31mRed"},
    {"DM-Two\nLines", "DM-Two\\x0ALines"},
    {"DM-\xC3\xA9t\xC3\xA9", "DM-\xC3\xA9t\xC3\xA9"},  // UTF-8
    {"DM-\xE9t\xE9", "DM-\\xE9t\\xE9"},                // Latin-1
};

// The names are bytes that a QString argument cannot carry, so the program gets folders and
// finds them there: `good` holds a package of each name, `bad` a file of each that is none.
class CliExportNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
    ASSERT_TRUE(temp_.IsValid());
    fixtures::SamplePackage sample;
    sample.screenshot_count = 1;
    const std::vector<std::uint8_t> package = fixtures::BuildSamplePackage(sample).bytes;
    temp_.MakeFolder("good");
    temp_.MakeFolder("bad");
    for (const Name& name : kNames) {
      testing::WriteBytes(temp_.path() + "good/" + name.base + ".ut2", package);
      temp_.WriteFile("bad/" + name.base + ".ut2", "no package");
    }
  }

  QStringList Args() const {
    return {"export", "--cache", QString::fromStdString(cache()),
            QString::fromStdString(temp_.path() + "good"),
            QString::fromStdString(temp_.path() + "bad")};
  }
  std::string cache() const { return temp_.path() + "cache"; }

  testing::TempFolder temp_;
};

TEST_F(CliExportNamesTest, WrittenFilesAndErrorLinesShowNamesSafely) {
  const fixtures::CliRun run = RunCli(Args());
  EXPECT_EQ(run.status, 1) << run.err;
  for (const std::string* text : {&run.out, &run.err}) {
    EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
    EXPECT_EQ(text->find("\xC3\x83\xC2\xA9"), std::string::npos) << "é read twice: " << *text;
  }
  std::size_t cached = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cache())) {
    cached += entry.path().filename().string().starts_with('.') ? 0 : 1;
  }
  // One line per file written and per package refused: no name split a line.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(cached));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), static_cast<long>(std::size(kNames)));
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.shown);
    EXPECT_NE(run.out.find(cache() + "/" + name.shown + "_0.dds\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(cache() + "/" + name.shown + ".inf\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("korvane-cli: " + temp_.path() + "bad/" + name.shown +
                           ".ut2: not an Unreal package"),
              std::string::npos)
        << run.err;
  }
}

// The progress line shows only on a terminal: stderr goes to a pseudo-terminal here.
TEST_F(CliExportNamesTest, ProgressLineShowsNamesSafely) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  QProcess process;
  process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
  process.start(CliPath(), Args());
  ASSERT_TRUE(process.waitForFinished(60000));
  // The slave stays open here, so what the program wrote waits to be read without an end.
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(slave);
  ::close(master);

  // The line is redrawn with CR and erase-line; no other escape sequence may appear.
  std::string others = err;
  for (std::size_t at; (at = others.find("\r\x1b[K")) != std::string::npos;) others.erase(at, 4);
  EXPECT_EQ(others.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find("\xC3\x83\xC2\xA9"), std::string::npos) << err;
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.shown);
    EXPECT_NE(err.find("Please Wait ... Load " + name.shown), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace korvane
