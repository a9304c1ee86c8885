#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "support/archive_builder.h"
#include "support/cli_runner.h"
#include "support/sample_maps.h"

namespace korvane {
namespace {

using fixtures::CliRun;
using fixtures::RunCli;

class CliCatalogTest : public fixtures::SampleMapsCliTest {
 protected:
  QString Out() const { return dir_.filePath("out"); }
};

TEST_F(CliCatalogTest, ExitStatusSaysWhetherEveryPackageWasRead) {
  CliRun run = RunCli({"catalog", "--out", Out(), "--jobs", "2", Maps()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no progress when stderr is no terminal";
  EXPECT_EQ(run.out, "7 maps in " + Out().toStdString() +
                         ": 7 read, 0 unchanged, 0 removed, 0 failed, 0 incomplete\n");
  EXPECT_TRUE(QFileInfo::exists(Out() + "/index.html"));

  QFile broken(Maps() + "/sub/DM-Broken.UT2");
  ASSERT_TRUE(QDir().mkpath(Maps() + "/sub"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a map");
  broken.close();
  run = RunCli({"catalog", Maps(), "--out", Out()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "korvane-cli: " + broken.fileName().toStdString() + ": not an Unreal package\n");
  EXPECT_EQ(run.out, "8 maps in " + Out().toStdString() +
                         ": 1 read, 7 unchanged, 0 removed, 1 failed, 0 incomplete\n");
}

TEST_F(CliCatalogTest, UsageErrorsAndRefusals) {
  ASSERT_TRUE(QDir().mkpath(Out()));
  QFile page(Out() + "/index.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html>my own page</html>");
  page.close();
  struct Case {
    const char* name;
    QStringList args;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"no folder", {"catalog"}, 2, "korvane-cli: catalog: missing FOLDER\n"},
      {"jobs zero", {"catalog", "--jobs", "0", Maps()}, 2, "--jobs needs a number of at least 1"},
      {"jobs not a number", {"catalog", "--jobs", "2x", Maps()}, 2, "not '2x'"},
      {"a page that is not ours",
       {"catalog", "--out", Out(), Maps()},
       1,
       Out().toStdString() + "/index.html was not written by a catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_EQ(page.readAll(), "<html>my own page</html>");
}

// The game's own packages (no hyphen in the name) are no maps, and a member passed over in an
// archive fails every run while it is there, not only the first.
TEST_F(CliCatalogTest, OnlyMapsCountAndAMemberPassedOverFailsEveryRun) {
  ASSERT_TRUE(QFile::copy(Maps() + "/ONS-Dustbowl.ut2", Maps() + "/Entry.ut2"));
  QFile sunrise(Maps() + "/DM-KorvaneSunrise.ut2");
  ASSERT_TRUE(sunrise.open(QIODevice::ReadOnly));
  const QByteArray bytes = sunrise.readAll();
  const std::string zip = Maps().toStdString() + "/Pack.zip";
  {
    QFile file(QString::fromStdString(zip));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const fixtures::Bytes archive = fixtures::WriteArchive(
        fixtures::ArchiveFormat::kZip,
        {{"Maps/DM-Copy.ut2", fixtures::Bytes(bytes.begin(), bytes.end())},
         {"Maps/DM-Elsewhere.ut2", {}, fixtures::ArchiveItem::Kind::kSymlink, "/etc/passwd"}});
    file.write(reinterpret_cast<const char*>(archive.data()), static_cast<qint64>(archive.size()));
  }
  for (const char* summary : {": 8 read, 0 unchanged", ": 1 read, 7 unchanged"}) {
    SCOPED_TRACE(summary);
    const CliRun run = RunCli({"catalog", "--out", Out(), Maps()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("korvane-cli: " + zip + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "8 maps in " + Out().toStdString() + summary +
                           ", 0 removed, 1 failed, 0 incomplete\n");
  }
}

// A package larger than the memory a run may use is read range by range and hashed a block at
// a time: the run goes on and writes its catalogue, whatever --jobs asks.
TEST_F(CliCatalogTest, AHugePackageDoesNotEndTheRun) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#else
  const std::string big = Maps().toStdString() + "/DM-Huge.ut2";
  {
    QFile tag(QString::fromStdString(big));
    ASSERT_TRUE(tag.open(QIODevice::WriteOnly));
    tag.write("\xC1\x83\x2A\x9E", 4);
  }
  ASSERT_EQ(::truncate(big.c_str(), 3LL << 30), 0);  // sparse: costs no disk
  QProcess run;
  run.start("prlimit", {"--as=1500000000", "--", fixtures::CliPath(), "catalog", "--out", Out(),
                        "--jobs", "400", Maps()});
  if (!run.waitForStarted()) GTEST_SKIP() << "prlimit is not installed";
  ASSERT_TRUE(run.waitForFinished(120000));
  const std::string err = run.readAllStandardError().toStdString();
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 1) << err;  // the huge one holds no tables to read
  EXPECT_NE(err.find(big + ": "), std::string::npos) << err;
  QFile catalog(Out() + "/catalog.json");
  ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
  const QByteArray json = catalog.readAll();
  EXPECT_TRUE(json.contains("DM-Huge.ut2"));
  EXPECT_TRUE(json.contains("CTF-GlassHarbor.ut2"));
#endif
}

}  // namespace
}  // namespace korvane
