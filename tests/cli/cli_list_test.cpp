#include <gtest/gtest.h>
#include <sys/time.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/listing_text.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"
#include "support/zip_tool.h"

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
  } rows[] = {{"DM-\\x1B[31mRed.ut2"},
              {"DM-Two\\x0ALines.ut2"},
              {"DM-\\xE9t\\xE9.ut2"},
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

// Beside the display texts, the raw values: a folder has no bytes; times are UTC.
TEST(CliListTest, JsonRowsCarryBytesTimeAndFolder) {
  if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string root = folder.path().toStdString() + "/";
  const std::string maps = root + "Maps.old";
  const std::string package = root + "DM-Deck.ut2";
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(maps)));
  std::ofstream(package, std::ios::binary) << testing::PackageBytes(128, 1234567);
  const struct {
    const std::string& path;
    time_t seconds;
  } times[] = {{maps, 1700000000}, {package, 86399}};
  for (const auto& t : times) {
    const timeval both[2] = {{t.seconds, 0}, {t.seconds, 500000}};
    ASSERT_EQ(::utimes(t.path.c_str(), both), 0);
  }

  const fixtures::CliRun run = RunCli({"list", "--json", folder.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string folder_row =
      "\"icon\":2,\"folder\":true,\"archive\":false,\"mtime\":\"2023-11-14T22:13:20Z\"}\n";
  const std::string package_row = "\"size\":\"1 234 567\",\"type\":\"2004\",\"date\":\"" +
                                  DateText(86399) +
                                  "\",\"icon\":6,\"folder\":false,\"archive\":false,\"bytes\":"
                                  "1234567,\"mtime\":\"1970-01-01T23:59:59Z\"}\n";
  EXPECT_EQ(run.out.rfind("{\"name\":\"Maps.old\",", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(folder_row), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("{\"name\":\"DM-Deck.ut2\"," + package_row), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
}

// An archive is a row of its folder and a folder of its own, listed as the window lists it; a
// ".zip" that is none is named on stderr.
TEST(CliListTest, ListsArchivesAndTheirFolders) {
  if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
  if (!fixtures::HasZipTool()) GTEST_SKIP() << "the zip program is not installed";
  const testing::TempFolder files;
  const testing::TempFolder downloads;
  files.WriteFile("Maps/DM-Deck.ut2", testing::PackageBytes(128, 5000));
  files.WriteFile("DM-Top.ut2", testing::PackageBytes(121));
  const timeval both[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(::utimes((files.path() + "Maps/DM-Deck.ut2").c_str(), both), 0);
  const std::string pack = downloads.path() + "pack.zip";
  ASSERT_EQ(fixtures::ZipFolder(files.path(), pack), "");
  ASSERT_EQ(::utimes(pack.c_str(), both), 0);
  const std::string pack_bytes = std::to_string(std::filesystem::file_size(pack));

  const struct {
    std::string path;
    std::vector<std::string> rows;
  } cases[] = {
      {downloads.path(),
       {"{\"name\":\"pack.zip\",\"size\":\"" + SizeText(std::stoull(pack_bytes)) +
        "\",\"type\":\"\",\"date\":\"" + DateText(1700000000) +
        "\",\"icon\":8,\"folder\":false,\"archive\":true,\"bytes\":" + pack_bytes +
        ",\"mtime\":\"2023-11-14T22:13:20Z\"}"}},
      {pack,
       {"{\"name\":\"Maps\",\"size\":\" \",\"type\":\"\",\"date\":\"\",\"icon\":2,"
        "\"folder\":true,\"archive\":false}",
        "{\"name\":\"DM-Top.ut2\",\"size\":\"  64\",\"type\":\"2003\","}},
      {pack + "//Maps",
       {"{\"name\":\"DM-Deck.ut2\",\"size\":\"" + SizeText(5000) +
        "\",\"type\":\"2004\",\"date\":\"" + DateText(1700000000) +
        "\",\"icon\":6,\"folder\":false,\"archive\":false,\"bytes\":5000,"
        "\"mtime\":\"2023-11-14T22:13:20Z\"}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const fixtures::CliRun run = RunCli({"list", "--json", QString::fromStdString(c.path)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t at = 0;
    for (const std::string& row : c.rows) {
      at = run.out.find(row, at);
      EXPECT_NE(at, std::string::npos) << row << "\n" << run.out;
    }
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), std::ssize(c.rows)) << run.out;
  }

  const std::string fake = files.WriteFile("fake.zip", "no zip at all");
  const fixtures::CliRun run = RunCli({"list", QString::fromStdString(fake)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "korvane-cli: " + fake + ": is not an archive\n");
}

}  // namespace
}  // namespace korvane
