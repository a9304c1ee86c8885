#include <gtest/gtest.h>

#include <QFile>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/cli_runner.h"
#include "support/sample_maps.h"

namespace korvane {
namespace {

using fixtures::ArchiveFormat;
using fixtures::ArchiveItem;
using fixtures::Bytes;
using fixtures::CliRun;
using fixtures::RunCli;

class CliSummaryArchiveTest : public fixtures::SampleMapsCliTest {
 protected:
  Bytes Read(const QString& name) const {
    std::ifstream in(Map(name).toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  QString Write(const QString& name, const Bytes& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return path;
  }
  // The JSON line of a bare package with its "file" key taken off.
  std::string FieldsOf(const QString& name) const {
    const CliRun run = RunCli({"summary", "--json", Map(name)});
    const std::string key = "{\"file\":\"" + Map(name).toStdString() + "\",";
    EXPECT_TRUE(run.out.starts_with(key)) << run.out;
    return run.out.substr(key.size());
  }
};

// A map in an archive reads as the same package read bare; nested archives are opened, and
// an archive is told by its bytes, whatever its name.
TEST_F(CliSummaryArchiveTest, EveryMapInsideIsAnEntryOfArchiveAndMember) {
  const Bytes inner = fixtures::WriteArchive(
      ArchiveFormat::kSevenZip, {{"Maps/CTF-GlassHarbor.ut2", Read("CTF-GlassHarbor.ut2")}});
  const QString zip =
      Write("download",
            fixtures::WriteArchive(ArchiveFormat::kZip,
                                   {{"Maps/DM-KorvaneSunrise.ut2", Read("DM-KorvaneSunrise.ut2")},
                                    {"Textures/Sunrise.utx", Read("DM-OldTimer.ut2")},
                                    {"Extra/more.7z", inner}}));
  const std::string archive = "{\"archive\":\"" + zip.toStdString() + "\",\"member\":";
  const CliRun json = RunCli({"summary", "--json", zip});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.out, archive + "\"Maps/DM-KorvaneSunrise.ut2\"," +
                          FieldsOf("DM-KorvaneSunrise.ut2") + archive +
                          "\"Extra/more.7z//Maps/CTF-GlassHarbor.ut2\"," +
                          FieldsOf("CTF-GlassHarbor.ut2"));

  const CliRun text = RunCli({"summary", zip});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with(zip.toStdString() + "//Maps/DM-KorvaneSunrise.ut2\n"))
      << text.out;
  EXPECT_NE(text.out.find("\n" + zip.toStdString() + "//Extra/more.7z//Maps/CTF-GlassHarbor.ut2\n"),
            std::string::npos)
      << text.out;
}

TEST_F(CliSummaryArchiveTest, AUz2ReadsAsTheMapItHolds) {
  const QString uz2 =
      Write("DM-KorvaneSunrise.ut2.uz2", fixtures::WriteUz2(Read("DM-KorvaneSunrise.ut2")));
  const CliRun run = RunCli({"summary", "--json", uz2});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"archive\":\"" + uz2.toStdString() +
                         "\",\"member\":\"DM-KorvaneSunrise.ut2\"," +
                         FieldsOf("DM-KorvaneSunrise.ut2"));
}

// A UMOD starts with the bytes of its first file: a map there must not make it one package.
TEST_F(CliSummaryArchiveTest, AUmodWhoseFirstFileIsAMapReadsAsEveryMapItHolds) {
  const QString umod =
      Write("pack.ut2mod",
            fixtures::WriteUmod({{"Maps\\DM-KorvaneSunrise.ut2", Read("DM-KorvaneSunrise.ut2")},
                                 {"Maps\\CTF-GlassHarbor.ut2", Read("CTF-GlassHarbor.ut2")}}));
  for (const char* command : {"summary", "deps"}) {
    SCOPED_TRACE(command);
    const CliRun run = RunCli({command, umod});
    EXPECT_NE(run.out.find(umod.toStdString() + "//Maps/DM-KorvaneSunrise.ut2"), std::string::npos)
        << run.out << run.err;
    EXPECT_NE(run.out.find(umod.toStdString() + "//Maps/CTF-GlassHarbor.ut2"), std::string::npos)
        << run.out << run.err;
  }
}

// What cannot be read is named on stderr and fails the run; the maps that can are shown.
TEST_F(CliSummaryArchiveTest, WhatIsPassedOverIsNamed) {
  const QString links = Write(
      "links.tar.gz", fixtures::WriteArchive(
                          ArchiveFormat::kTarGz,
                          {{"../Maps/DM-KorvaneSunrise.ut2", Read("DM-KorvaneSunrise.ut2")},
                           {"Maps/DM-Link.ut2", {}, ArchiveItem::Kind::kSymlink, "/etc/passwd"}}));
  const QString empty =
      Write("textures.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"T.utx", {1, 2}}}));
  Bytes cut_bytes = fixtures::WriteArchive(
      ArchiveFormat::kTarXz, {{"DM-KorvaneSunrise.ut2", Read("DM-KorvaneSunrise.ut2")}});
  cut_bytes.resize(cut_bytes.size() / 2);
  const QString cut = Write("cut.tar.xz", cut_bytes);

  const CliRun run = RunCli({"summary", links, empty, cut});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.starts_with(links.toStdString() + "//Maps/DM-KorvaneSunrise.ut2\n"))
      << run.out;
  EXPECT_NE(run.err.find(links.toStdString() + ": Maps/DM-Link.ut2: a link, not followed\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(empty.toStdString() + ": the archive holds no map (*.ut2)\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(cut.toStdString() + ": "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace korvane
