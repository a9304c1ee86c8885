#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "package/package_summary.h"
#include "support/cli_runner.h"
#include "support/sample_maps.h"

namespace korvane {
namespace {

using fixtures::CliPath;
using fixtures::CliRun;
using fixtures::RunCli;

// The sample maps carry real tables, so the summary has a whole level to show.
class CliSummaryTest : public fixtures::SampleMapsCliTest {
 protected:
  std::string MapText(const QString& name) const { return Map(name).toStdString(); }
};

TEST_F(CliSummaryTest, JsonLinesOfTheSamples) {
  const std::string shot_dxt1 = R"(","format":"DXT1","width":512,"height":256})";
  const std::string sunrise =
      R"({"file":")" + MapText("DM-KorvaneSunrise.ut2") +
      R"(","package_version":127,"licensee_version":29,"title":"Korvane Sunrise",)"
      R"("author":"Ilse Marrow","description":"Dawn over the old quarry","players_min":4,)"
      R"("players_max":8,"game_type":"XGame.xDeathMatch","music":"KR-Sunrise","screenshots":[)"
      R"({"name":"Sequence.Shot1)" +
      shot_dxt1 + R"(,{"name":"Sequence.Shot2)" + shot_dxt1 + R"(,{"name":"Sequence.Shot3)" +
      shot_dxt1 + R"(,{"name":"Sequence.Shot4)" + shot_dxt1 + "],\"errors\":[]}\n";
  const std::string stormgate =
      R"({"file":")" + MapText("AS-Stormgate.ut2") +
      R"(","package_version":127,"licensee_version":29,"title":"Stormgate",)"
      R"("author":"Tove Lind","description":"Breach the gate before the storm",)"
      R"("players_min":10,"players_max":20,"game_type":"UT2k4Assault.ASGameInfo",)"
      R"("music":"KR-Siege","screenshots":[)"
      R"({"name":"Sequence.Shot1","format":"DXT3","width":256,"height":256},)"
      R"({"name":"Sequence.Shot2","format":"DXT3","width":256,"height":256}],"errors":[]})"
      "\n";
  // No screenshots, no description, no player counts: the keys are all still there.
  const std::string dustbowl =
      R"({"file":")" + MapText("ONS-Dustbowl.ut2") +
      R"(","package_version":127,"licensee_version":29,"title":"Dustbowl",)"
      R"("author":"Cato Reyes","description":"","players_min":0,"players_max":0,)"
      R"("game_type":"Onslaught.ONSOnslaughtGame","music":"KR-Dunes","screenshots":[],)"
      R"("errors":[]})"
      "\n";

  const CliRun run = RunCli({"summary", "--json", Map("DM-KorvaneSunrise.ut2"),
                             Map("AS-Stormgate.ut2"), Map("ONS-Dustbowl.ut2")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, sunrise + stormgate + dustbowl);
}

TEST_F(CliSummaryTest, PlainRecordNamesEveryField) {
  const CliRun run = RunCli({"summary", Map("DOM-TwinPeaks.ut2")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, MapText("DOM-TwinPeaks.ut2") +
                         "\n"
                         "  version     127 (licensee 29)\n"
                         "  title       Twin Peaks\n"
                         "  author      Bram Oakes\n"
                         "  description Hold both summits\n"
                         "  players     4 to 10\n"
                         "  game type   XGame.xDoubleDom\n"
                         "  music       KR-Highlands\n"
                         "  screenshot  Sequence.Shot1 RGBA8 256x256\n"
                         "  screenshot  Sequence.Shot2 RGBA8 256x256\n");
}

TEST_F(CliSummaryTest, PngsAreTheReadersPictures) {
  const QString png = dir_.filePath("png");
  ASSERT_TRUE(QDir().mkpath(png));
  const QStringList maps = QDir(Maps()).entryList({"*.ut2"}, QDir::Files, QDir::Name);
  QStringList args{"summary", "--png", png};
  for (const QString& map : maps) args << Map(map);
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, 0) << run.err;

  QStringList expected_files;
  for (const QString& map : maps) {
    const package::PackageSummary summary = package::ReadPackageSummary(Map(map).toStdString());
    for (std::size_t i = 0; i < summary.screenshots.size(); ++i) {
      const QString name = QFileInfo(map).completeBaseName() + "_" + QString::number(i) + ".png";
      SCOPED_TRACE(name.toStdString());
      const auto& picture = summary.screenshots[i].picture;
      ASSERT_TRUE(picture.has_value());
      expected_files << name;
      const QImage image = QImage(png + "/" + name).convertToFormat(QImage::Format_RGBA8888);
      ASSERT_FALSE(image.isNull());
      ASSERT_EQ(image.width(), picture->width);
      ASSERT_EQ(image.height(), picture->height);
      bool same = true;
      for (int y = 0; y < image.height() && same; ++y) {
        const std::size_t row = static_cast<std::size_t>(picture->width) * 4;
        same = std::equal(picture->rgba.begin() + static_cast<std::ptrdiff_t>(row * y),
                          picture->rgba.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                          image.constScanLine(y));
        EXPECT_TRUE(same) << "row " << y;
      }
    }
  }
  expected_files.sort();
  EXPECT_EQ(QDir(png).entryList(QDir::Files, QDir::Name), expected_files)
      << "a package without screenshots writes nothing";
}

TEST_F(CliSummaryTest, FailuresAreNamedAndTheOthersStillShown) {
  const QString text = dir_.filePath("notes.ut2");
  const QString tag_only = dir_.filePath("tag.ut2");
  const QString truncated = dir_.filePath("DM-Cut.ut2");
  const QString png = dir_.filePath("png");
  ASSERT_TRUE(QDir().mkpath(png + "/DM-OldTimer_0.png")) << "a folder where the picture goes";
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a map\n");
    QFile tag(tag_only);
    ASSERT_TRUE(tag.open(QIODevice::WriteOnly));
    tag.write("\xC1\x83\x2A\x9E");
    QFile whole(Map("DM-OldTimer.ut2"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(200));
  }
  struct Case {
    const char* name;
    QStringList args;  // the sample Glass Harbor follows them
    QString failing;
    std::string error;
    std::string out_has = "";
  };
  const Case cases[] = {
      {"a text file", {text}, text, "not an Unreal package"},
      {"the package tag alone", {tag_only}, tag_only, ""},
      {"a package cut short", {truncated}, truncated, "name table: "},
      {"a missing file", {dir_.filePath("gone.ut2")}, dir_.filePath("gone.ut2"), "cannot read"},
      {"a folder", {Maps()}, Maps(), ""},
      {"a picture that cannot be written",
       {"--png", png, Map("DM-OldTimer.ut2")},
       Map("DM-OldTimer.ut2"),
       "cannot write",
       R"("errors":["cannot write )" + png.toStdString() +
           R"(/DM-OldTimer_0.png: Is a directory"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run =
        RunCli(QStringList{"summary", "--json"} + c.args + QStringList{Map("CTF-GlassHarbor.ut2")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.failing.toStdString() + ": " + c.error), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"title\":\"Glass Harbor\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
  }
}

TEST_F(CliSummaryTest, PngFolderMustExist) {
  const QString missing = dir_.filePath("no/such");
  const CliRun run = RunCli({"summary", "--png", missing, Map("DM-OldTimer.ut2")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(missing.toStdString()), std::string::npos) << run.err;
  EXPECT_FALSE(QFileInfo::exists(missing));
}

// A link or a pipe under a picture's name is replaced by the picture, never written through
// or waited on.
TEST_F(CliSummaryTest, PngsReplaceLinksAndPipesUnderTheirNames) {
  const QString png = dir_.filePath("png");
  ASSERT_TRUE(QDir().mkpath(png));
  const QString outside = dir_.filePath("outside.txt");
  {
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
  }
  ASSERT_TRUE(QFile::link(outside, png + "/CTF-GlassHarbor_0.png"));
  ASSERT_EQ(::mkfifo((png + "/CTF-GlassHarbor_1.png").toLocal8Bit().constData(), 0644), 0);

  const CliRun run = RunCli({"summary", "--png", png, Map("CTF-GlassHarbor.ut2")});
  EXPECT_EQ(run.status, 0) << run.err;
  QFile kept(outside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "mine");
  for (const char* name : {"/CTF-GlassHarbor_0.png", "/CTF-GlassHarbor_1.png"}) {
    SCOPED_TRACE(name);
    const QFileInfo picture(png + name);
    EXPECT_TRUE(picture.isFile() && !picture.isSymLink());
    EXPECT_FALSE(QImage(png + name).isNull());
  }
}

}  // namespace
}  // namespace korvane
