#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "cache/export_map.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "support/cli_runner.h"
#include "support/package_builder.h"

namespace korvane {
namespace {

using fixtures::CliPath;
using fixtures::CliRun;
using fixtures::RunCli;

class CliExportTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
    CacheFolderTest::SetUp();
    ASSERT_TRUE(packages_.isValid());
    for (const auto& [name, kind] : {std::pair{"DM-Square.ut2", ScreenshotKind::kDxtSquare},
                                     std::pair{"CTF-Raw.ut2", ScreenshotKind::kRawWide},
                                     std::pair{"DM-Wide.ut2", ScreenshotKind::kDxt1Wide}}) {
      fixtures::SamplePackage sample;
      sample.kind = kind;
      sample.screenshot_count = 2;
      const std::string path = packages_.path().toStdString() + "/" + name;
      testing::WriteBytes(path, fixtures::BuildSamplePackage(sample).bytes);
      packages_list_ << QString::fromStdString(path);
    }
  }

  QTemporaryDir packages_;
  QStringList packages_list_;
};

TEST_F(CliExportTest, WritesTheSameFilesAsTheViewersExport) {
  QTemporaryDir cli_cache;
  const CliRun run = RunCli(QStringList{"export", "--cache", cli_cache.path()} + packages_list_);
  EXPECT_EQ(run.status, 0) << run.err;

  QImage canvas = MakeCanvas();
  std::string listed;
  for (const QString& package : packages_list_) {
    const QFileInfo info(package);
    const ExportResult result = ExportMap(info.fileName().toStdString(),
                                          info.absolutePath().toStdString(), canvas, context());
    for (const std::string& file : result.files) {
      listed += cli_cache.path().toStdString() + "/" + file + "\n";
    }
  }
  EXPECT_EQ(run.out, listed);
  const std::vector<std::string> files = Files();
  EXPECT_EQ(QDir(cli_cache.path()).entryList(QDir::Files, QDir::Name).size(),
            static_cast<qsizetype>(files.size()));
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    QFile cli_file(cli_cache.path() + "/" + QString::fromStdString(name));
    ASSERT_TRUE(cli_file.open(QIODevice::ReadOnly));
    const QByteArray bytes = cli_file.readAll();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), Read(name));
  }
}

// A package that now holds fewer screenshots than its last export: the old ones go first, as
// Reload does, so the cache and the listing hold only what the package holds now.
TEST_F(CliExportTest, ExportingAgainDropsScreenshotsThePackageNoLongerHolds) {
  const std::string cache = folder_;
  for (const char* stale : {"DM-Wide_2.dds", "DM-Wide_3.DDS", "DM-Wide_2.bmp", "DM-Wide.INF"}) {
    Write(stale, {1, 2, 3});
  }
  Write("DM-Wider_0.dds", {4});  // another map's file stays
  const QString wide = packages_list_.back();
  const CliRun run = RunCli({"export", "--cache", QString::fromStdString(cache), wide});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Wide.inf", "DM-Wide_0.dds", "DM-Wide_1.dds",
                                               "DM-Wider_0.dds"}));
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
}

TEST_F(CliExportTest, DefaultsToMapsDdsBesideTheProgram) {
  QTemporaryDir program_folder;
  const QString copy = program_folder.path() + "/korvane-cli";
  ASSERT_TRUE(QFile::copy(CliPath(), copy));
  QProcess run;
  run.start(copy, {"export", packages_list_.back()});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  EXPECT_EQ(run.readAllStandardOutput().toStdString(),
            program_folder.path().toStdString() + "/MapsDDS/DM-Wide_0.dds\n" +
                program_folder.path().toStdString() + "/MapsDDS/DM-Wide_1.dds\n" +
                program_folder.path().toStdString() + "/MapsDDS/DM-Wide.inf\n");
}

TEST_F(CliExportTest, FailuresAreNamedAndSetTheStatus) {
  const QString missing = packages_.path() + "/DM-None.ut2";
  CliRun run = RunCli({"export", "--cache", dir_.path(), missing, packages_list_.back()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("DM-None.ut2"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("DM-Wide.inf"), std::string::npos) << "the others are still exported";

  Write("file", {1});
  run = RunCli({"export", "--cache", dir_.path() + "/file/cache", packages_list_.back()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("file/cache"), std::string::npos) << run.err;

  for (const QStringList& args : {QStringList{"export"}, QStringList{"export", "--cache"},
                                  QStringList{"export", "--bogus", packages_list_.back()}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_EQ(RunCli(args).status, 2);
  }
}

}  // namespace
}  // namespace korvane
