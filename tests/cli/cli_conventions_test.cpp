#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/package_builder.h"

namespace korvane {
namespace {

using fixtures::CliPath;
using fixtures::CliRun;
using fixtures::MapInfoBlock;
using fixtures::PackageBuilder;

// korvane-cli with its standard output on /dev/full, where every write fails.
CliRun RunCliIntoFullDevice(const QStringList& args) {
  QProcess process;
  process.setStandardOutputFile("/dev/full");
  process.start(CliPath(), args);
  const bool finished = process.waitForFinished(60000);
  return {finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, "",
          process.readAllStandardError().toStdString()};
}

// The program's conventions, each a run of the program and what it must show. Placeholders in
// braces stand for the fixture's files: {map} a package, {text} a text file, {empty} an empty
// file, {maps} a folder of packages, {nomaps} a folder without any, {cache} the cache folder.
struct ConventionCase {
  const char* name;
  QStringList args;
  int status;
  std::vector<std::string> out_in_order;  // found on stdout one after the other
  std::vector<std::string> err_has;
  std::vector<std::string> out_lacks = {};
  bool out_to_full_device = false;
};

class CliConventionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
    ASSERT_TRUE(dir_.isValid());
    const std::string root = dir_.path().toStdString();
    Package("DM-Here").WriteFile(root, "DM-Here.ut2");
    // Sorted by bytes, capitals first; the extension in any case. Subfolders and other
    // files are not packages of the folder.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("maps/sub") && QDir(dir_.path()).mkpath("nomaps"));
    for (const char* name : {"a-One.UT2", "C-Three.uT2", "B-Two.ut2", "sub/D-Four.ut2"}) {
      Package(name).WriteFile(root + "/maps", name);
    }
    WriteText("maps/notes.txt", "not a map");
    WriteText("nomaps/readme.txt", "");
    WriteText("README.md", "# not a map\n");
    WriteText("empty.ut2", "");
  }

  static PackageBuilder Package(const std::string& title) {
    PackageBuilder builder(127);
    builder.Filler(50);
    builder.MapInfo(MapInfoBlock(title, "Me"));
    builder.Filler(50);
    return builder;
  }
  void WriteText(const QString& name, const QByteArray& text) const {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  std::string Expand(std::string text) const {
    const std::pair<std::string, QString> names[] = {
        {"{map}", "DM-Here.ut2"}, {"{text}", "README.md"}, {"{empty}", "empty.ut2"},
        {"{maps}", "maps"},       {"{nomaps}", "nomaps"},  {"{cache}", "cache"}};
    for (const auto& [placeholder, name] : names) {
      for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) {
        text.replace(at, placeholder.size(), dir_.filePath(name).toStdString());
      }
    }
    return text;
  }

  QTemporaryDir dir_;
};

TEST_F(CliConventionsTest, HelpVersionErrorsNonPackagesWritesAndFolders) {
  const std::string version = "korvane-cli " KORVANE_VERSION "\n";
  const ConventionCase cases[] = {
      {"help",
       {"--help"},
       0,
       {"usage: korvane-cli info", "korvane-cli export", "korvane-cli list", "korvane-cli summary",
        // The longest name still stands apart from its summary.
        "\n  uninstall  take back", "Examples:", "korvane-cli info ", "korvane-cli summary "},
       {}},
      {"short help", {"-h"}, 0, {"usage: korvane-cli info"}, {}},
      {"command help",
       {"info", "--help"},
       0,
       {"usage: korvane-cli info [--json] [--scan] PACKAGE...\n", "--json",
        "Examples:", "korvane-cli info "},
       {},
       {"korvane-cli export"}},
      {"command help wins over a mistake",
       {"export", "--bogus", "-h"},
       0,
       {"usage: korvane-cli export [--cache DIR] [--quality LEVEL] [--scan] PACKAGE...\n",
        "--cache DIR"},
       {}},
      {"summary's help",
       {"summary", "-h"},
       0,
       {"usage: korvane-cli summary [--json] [--png DIR] PACKAGE...\n", "--png DIR",
        "korvane-cli summary --json --png "},
       {}},
      {"help after -- is a package", {"info", "--", "--help"}, 1, {}, {"--help"}, {"usage"}},
      {"version", {"--version"}, 0, {version}, {}},
      {"command version", {"list", "--version"}, 0, {version}, {}},
      {"unknown option of a command",
       {"info", "--jsn", "{map}"},
       2,
       {},
       {"korvane-cli: info: unknown option '--jsn'\n", "korvane-cli info --help"},
       {"DM-Here"}},
      {"unknown command", {"frob", "{map}"}, 2, {}, {"unknown command 'frob'", "--help"}},
      {"unknown program option", {"--frob"}, 2, {}, {"unknown option '--frob'", "--help"}},
      {"no command", {}, 2, {}, {"missing command", "--help"}},
      {"option without its value",
       {"export", "--cache"},
       2,
       {},
       {"export: option '--cache' needs a DIR", "korvane-cli export --help"}},
      {"second folder", {"list", "{maps}", "{nomaps}"}, 2, {}, {"list: unexpected argument"}},
      {"info of files that are not packages",
       {"info", "{text}", "{map}", "{empty}", "/dev/null"},
       1,
       {"{map}", "DM-Here"},
       {"{text}: not an Unreal package", "{empty}: not an Unreal package",
        "/dev/null: not an Unreal package"},
       {"{text}", "{empty}", "/dev/null"}},
      {"export of files that are not packages",
       {"export", "--cache", "{cache}", "{text}", "{map}"},
       1,
       {"{cache}/DM-Here.inf\n"},
       {"{text}: not an Unreal package"},
       {"README"}},
      {"export of a folder",
       {"export", "--cache", "{cache}", "{maps}"},
       0,
       {"{cache}/B-Two.inf\n", "{cache}/C-Three.inf\n", "{cache}/a-One.inf\n"},
       {},
       {"D-Four", "notes"}},
      {"export of a folder without packages",
       {"export", "--cache", "{cache}", "{nomaps}", "{map}"},
       1,
       {"{cache}/DM-Here.inf\n"},
       {"{nomaps}: no *.ut2 packages"}},
      {"info into a full device", {"info", "{map}"}, 1, {}, {"cannot write"}, {}, true},
      {"list into a full device", {"list", "{maps}"}, 1, {}, {"cannot write"}, {}, true},
      {"help into a full device", {"--help"}, 1, {}, {"cannot write"}, {}, true},
  };
  for (const ConventionCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args;
    for (const QString& arg : c.args) args << QString::fromStdString(Expand(arg.toStdString()));
    const CliRun run = c.out_to_full_device ? RunCliIntoFullDevice(args) : fixtures::RunCli(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::size_t from = 0;
    for (const std::string& expected : c.out_in_order) {
      const std::size_t at = run.out.find(Expand(expected), from);
      EXPECT_NE(at, std::string::npos) << Expand(expected) << " after " << from << " in\n"
                                       << run.out;
      if (at != std::string::npos) from = at + 1;
    }
    for (const std::string& unwanted : c.out_lacks) {
      EXPECT_EQ(run.out.find(Expand(unwanted)), std::string::npos) << unwanted << " in\n"
                                                                   << run.out;
    }
    if (c.status == 2) {
      EXPECT_EQ(run.out, "") << "a usage error prints nothing else";
    }
    if (c.status == 0) {
      EXPECT_EQ(run.err, "");
    }
    for (const std::string& expected : c.err_has) {
      EXPECT_NE(run.err.find(Expand(expected)), std::string::npos) << Expand(expected) << " in\n"
                                                                   << run.err;
    }
  }
}

}  // namespace
}  // namespace korvane
