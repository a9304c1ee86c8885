#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "cache/export_map.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "platform/folder_lock.h"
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

// The default fit is the viewer's; `--quality best` only changes how pictures are fitted.
TEST_F(CliExportTest, WritesTheSameFilesAsTheViewersExport) {
  const struct {
    QStringList options;
    Dxt1Fit fit;
  } cases[] = {{{}, kDefaultDxt1Fit},
               {{"--quality", "fast"}, kDefaultDxt1Fit},
               {{"--quality", "best"}, kBestDxt1Fit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    QTemporaryDir cli_cache;
    const CliRun run =
        RunCli(QStringList{"export", "--cache", cli_cache.path()} + c.options + packages_list_);
    EXPECT_EQ(run.status, 0) << run.err;

    QTemporaryDir viewer_cache;
    TextureConverter converter(c.fit);
    ASSERT_TRUE(converter.Start());
    const ConvertContext viewer{viewer_cache.path().toStdString() + "/", converter, observer_,
                                [](int) {}};
    Image canvas = MakeCanvas();
    std::string listed;
    for (const QString& package : packages_list_) {
      const QFileInfo info(package);
      const ExportResult result = ExportMap(info.fileName().toStdString(),
                                            info.absolutePath().toStdString(), canvas, viewer);
      for (const std::string& file : result.files) {
        listed += cli_cache.path().toStdString() + "/" + file + "\n";
      }
    }
    EXPECT_EQ(run.out, listed);
    const QStringList files = QDir(viewer_cache.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(QDir(cli_cache.path()).entryList(QDir::Files, QDir::Name), files);
    for (const QString& name : files) {
      SCOPED_TRACE(name.toStdString());
      QFile cli_file(cli_cache.path() + "/" + name);
      QFile viewer_file(viewer_cache.path() + "/" + name);
      ASSERT_TRUE(cli_file.open(QIODevice::ReadOnly) && viewer_file.open(QIODevice::ReadOnly));
      EXPECT_EQ(cli_file.readAll(), viewer_file.readAll());
    }
  }
}

TEST_F(CliExportTest, AnUnknownQualityIsAUsageError) {
  const CliRun run = RunCli(
      QStringList{"export", "--quality", "good", "--cache", QString::fromStdString(folder_)} +
      packages_list_);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--quality takes fast or best, not good"), std::string::npos) << run.err;
  EXPECT_TRUE(Files().empty());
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
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Wide.inf", "DM-Wide.source", "DM-Wide_0.dds",
                                               "DM-Wide_1.dds", "DM-Wider_0.dds"}));
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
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
                program_folder.path().toStdString() + "/MapsDDS/DM-Wide.source\n" +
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
  EXPECT_NE(run.err.find("file/cache/: " + dir_.path().toStdString() + "/file/: Not a directory"),
            std::string::npos)
      << run.err;

  for (const QStringList& args : {QStringList{"export"}, QStringList{"export", "--cache"},
                                  QStringList{"export", "--bogus", packages_list_.back()}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_EQ(RunCli(args).status, 2);
  }
}

// Exports into one cache take turns, so two of the same maps at once both leave every file.
TEST_F(CliExportTest, ExportsOfTheSameMapsAtOnceLoseNothing) {
  const QStringList args = QStringList{"export", "--cache", dir_.path()} + packages_list_;
  ASSERT_EQ(RunCli(args).status, 0);
  std::map<std::string, std::vector<std::uint8_t>> whole;
  for (const std::string& name : Files()) whole[name] = Read(name);

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    QProcess first;
    QProcess second;
    first.start(CliPath(), args);
    second.start(CliPath(), args);
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    std::map<std::string, std::vector<std::uint8_t>> now;
    for (const std::string& name : Files()) now[name] = Read(name);
    EXPECT_TRUE(now == whole);
  }
}

TEST_F(CliExportTest, AnExportWaitsWhileAnotherHoldsTheCache) {
  std::optional<FolderLock> other = FolderLock::Acquire(folder_);
  ASSERT_TRUE(other->locked());
  QProcess run;
  run.start(CliPath(), {"export", "--cache", dir_.path(), packages_list_.back()});
  EXPECT_FALSE(run.waitForFinished(700));
  EXPECT_TRUE(Files().empty());
  other.reset();
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Wide.inf", "DM-Wide.source", "DM-Wide_0.dds",
                                               "DM-Wide_1.dds"}));
}

// A disk that fills up part-way: what is listed was written whole, nothing is cut or left
// under a temporary name, and the run fails naming the cause.
TEST_F(CliExportTest, AFullDiskListsOnlyWholeFilesAndFails) {
  const std::string disk = folder_ + "disk";
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  const CliRun run =
      RunCli({"export", "--cache", QString::fromStdString(disk), packages_list_.back()});
  std::vector<std::string> left;
  for (const QFileInfo& file :
       QDir(QString::fromStdString(disk)).entryInfoList(QDir::Files | QDir::Hidden)) {
    if (file.size() > 0) left.push_back(file.fileName().toStdString());
  }
  ::umount(disk.c_str());

  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  // An 87,528-byte screenshot cannot fit in 64 KiB: the first one already fails, and no info
  // file marks the map cached, so the next export once there is room writes it all.
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_EQ(run.out, "");
}

// A package larger than the memory the run may use is named and skipped; the next is reported.
TEST_F(CliExportTest, APackageTooLargeForMemoryIsNamedAndTheRunGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#else
  const std::string big = packages_.path().toStdString() + "/DM-Big.ut2";
  testing::WriteBytes(big, {0xC1, 0x83, 0x2A, 0x9E});
  ASSERT_EQ(::truncate(big.c_str(), 3LL << 30), 0);  // sparse: costs no disk
  const QString small = packages_list_.back();
  const QStringList limited{"--as=1500000000", "--", CliPath()};
  for (const QStringList& command :
       {QStringList{"info"}, QStringList{"export", "--cache", dir_.path()}}) {
    SCOPED_TRACE(command.front().toStdString());
    QProcess run;
    run.start("prlimit", limited + command + QStringList{QString::fromStdString(big), small});
    if (!run.waitForStarted()) GTEST_SKIP() << "prlimit is not installed";
    ASSERT_TRUE(run.waitForFinished(60000));
    const std::string err = run.readAllStandardError().toStdString();
    const std::string out = run.readAllStandardOutput().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 1) << err;
    EXPECT_NE(err.find(big + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("not enough memory"), std::string::npos) << err;
    EXPECT_NE(out.find("DM-Wide"), std::string::npos) << "the next package is still reported";
    EXPECT_EQ(out.find("DM-Big"), std::string::npos) << out;
  }
#endif
}

}  // namespace
}  // namespace korvane
