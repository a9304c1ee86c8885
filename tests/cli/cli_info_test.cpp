#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "analysis/game_label.h"
#include "support/cli_runner.h"
#include "support/package_builder.h"
#include "support/sample_maps.h"

namespace korvane {
namespace {

using fixtures::MapInfoBlock;
using fixtures::PackageBuilder;
using fixtures::ScreenshotLayout;

using fixtures::CliPath;
using fixtures::CliRun;

CliRun RunInfo(const QStringList& args) { return fixtures::RunCli(QStringList{"info"} + args); }

class CliInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
    ASSERT_TRUE(folder_.isValid());
  }
  QString Write(const PackageBuilder& builder, const std::string& name) const {
    return QString::fromStdString(builder.WriteFile(folder_.path().toStdString(), name));
  }
  QTemporaryDir folder_;
};

TEST_F(CliInfoTest, JsonLinesKeepEveryByte) {
  PackageBuilder odd(127);
  odd.Filler(100);
  // Quotes and backslashes are escaped; 129 survives the cleaning and the music is not cleaned.
  // The class text leaves no game text, so the label comes from the file name.
  odd.MapInfo(MapInfoBlock("Say \"Hi\" \\o/", "Ren\x81", "Tr\x01\xE9", "XGame.x"));
  odd.Filler(100);
  const auto shot = odd.Screenshot(ScreenshotLayout(ScreenshotKind::kDxt1Wide, 1));
  odd.Filler(100);
  const QString odd_path = Write(odd, "CTF-Odd.ut2");

  PackageBuilder old(122);
  old.Filler(100);
  const QString old_path = Write(old, "XYZ-Old.ut2");

  const CliRun run = RunInfo({"--json", odd_path, old_path});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string odd_line =
      "{\"file\":\"" + odd_path.toStdString() +
      "\",\"version\":\"2004\",\"title\":\"Say \\\"Hi\\\" \\\\o/\",\"author\":\"Ren\xC2\x81\","
      "\"game\":\"CTFGame\",\"music\":\"Tr\\u0001\xC3\xA9\",\"kind\":1,\"offsets\":[" +
      std::to_string(shot.data_start) + "],\"source\":\"scan\",\"formats\":[]}\n";
  const std::string old_line = "{\"file\":\"" + old_path.toStdString() +
                               "\",\"version\":\"2003\",\"title\":\"\",\"author\":\"\","
                               "\"game\":\"\",\"music\":\"\",\"kind\":0,\"offsets\":[],"
                               "\"source\":\"scan\",\"formats\":[]}\n";
  EXPECT_EQ(run.out, odd_line + old_line);
}

TEST_F(CliInfoTest, MissingPackageIsNamedAndTheOthersStillReported) {
  PackageBuilder builder(127);
  builder.MapInfo(MapInfoBlock("DM-Here", "Me"));
  const QString here = Write(builder, "DM-Here.ut2");
  const QString missing = QDir(folder_.path()).filePath("DM-Gone.ut2");

  const CliRun run = RunInfo({missing, here, folder_.path()});
  EXPECT_EQ(run.status, 1);
  // Each named with what is wrong.
  EXPECT_NE(run.err.find(missing.toStdString() +
                         ": cannot read the package: No such file or directory\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(folder_.path().toStdString() + ": cannot read the package: is a folder\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("DM-Here"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DeathMatch"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("DM-Gone"), std::string::npos) << run.out;
}

TEST_F(CliInfoTest, UsageErrors) {
  for (const QStringList& args : {QStringList{}, QStringList{"--json"}, QStringList{"-x", "a"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CliRun run = RunInfo(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("usage"), std::string::npos);
  }
}

// Where the tables can be read, info shows what summary reads from them; --scan shows the
// byte-pattern scan's own answer.
using SampleMapsInfoTest = fixtures::SampleMapsCliTest;

TEST_F(SampleMapsInfoTest, InfoAgreesWithTheTablesOfEverySampleMap) {
  const QStringList maps = QDir(Maps()).entryList({"*.ut2"});
  ASSERT_FALSE(maps.isEmpty());
  for (const QString& name : maps) {
    SCOPED_TRACE(name.toStdString());
    const CliRun info = RunInfo({"--json", Map(name)});
    const CliRun scan = RunInfo({"--json", "--scan", Map(name)});
    const CliRun summary = fixtures::RunCli({"summary", "--json", Map(name)});
    ASSERT_EQ(info.status, 0) << info.err;
    ASSERT_EQ(summary.status, 0) << summary.err;
    const QJsonObject shown = QJsonDocument::fromJson(QByteArray::fromStdString(info.out)).object();
    const QJsonObject tables =
        QJsonDocument::fromJson(QByteArray::fromStdString(summary.out)).object();
    EXPECT_EQ(shown["source"].toString(), "tables");
    EXPECT_EQ(
        QJsonDocument::fromJson(QByteArray::fromStdString(scan.out)).object()["source"].toString(),
        "scan");
    for (const char* field : {"title", "author", "music"}) {
      EXPECT_EQ(shown[field].toString(), tables[field].toString()) << field;
    }
    EXPECT_EQ(shown["game"].toString().toStdString(),
              GameLabelOfClass(tables["game_type"].toString().toStdString(), name.toStdString()));
    EXPECT_EQ(shown["offsets"].toArray().size(), tables["screenshots"].toArray().size());
  }
}

// A download cut short: info and summary each name the table or data that lies past the end,
// info says its values are the scan's guess, and summary still gives the file its line.
TEST_F(SampleMapsInfoTest, ACutDownloadIsToldAsSuch) {
  const QString whole = Map(QDir(Maps()).entryList({"*.ut2"}).value(0));
  QFile file(whole);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  const QString cut = dir_.filePath("DM-Cut.ut2");
  QFile cut_file(cut);
  ASSERT_TRUE(cut_file.open(QIODevice::WriteOnly));
  cut_file.write(bytes.left(bytes.size() * 6 / 10));
  cut_file.close();

  const CliRun info = RunInfo({cut});
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.out.find("source  scan"), std::string::npos) << info.out;
  const std::string told = info.err;
  EXPECT_TRUE(told.starts_with("korvane-cli: " + cut.toStdString() + ": ")) << told;
  EXPECT_NE(told.find(" table"), std::string::npos) << told;
  EXPECT_NE(told.find("lies outside the file (the file is cut short); what is shown is the "
                      "byte scan's guess\n"),
            std::string::npos)
      << told;

  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "summary --json" : "summary");
    const CliRun summary = fixtures::RunCli(json ? QStringList{"summary", "--json", cut}
                                                 : QStringList{"summary", cut});
    EXPECT_EQ(summary.status, 1);
    EXPECT_NE(summary.err.find("(the file is cut short)"), std::string::npos) << summary.err;
    if (json) {
      const QJsonObject line =
          QJsonDocument::fromJson(QByteArray::fromStdString(summary.out)).object();
      EXPECT_EQ(line["file"].toString(), cut);
      ASSERT_EQ(line["errors"].toArray().size(), 1);
      EXPECT_TRUE(line["errors"][0].toString().endsWith("(the file is cut short)"));
    } else {
      EXPECT_TRUE(summary.out.starts_with(cut.toStdString() + "\n  error       ")) << summary.out;
      EXPECT_TRUE(summary.out.ends_with("(the file is cut short)\n")) << summary.out;
    }
  }
}

}  // namespace
}  // namespace korvane
