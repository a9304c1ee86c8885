#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/map_scan.h"
#include "support/package_builder.h"
#include "support/recording_observer.h"

namespace korvane {
namespace {

using fixtures::MapInfoBlock;
using fixtures::PackageBuilder;
using fixtures::ScreenshotLayout;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the status line says while a package with nothing in it is scanned.
const std::vector<std::string> kEmptyScanStatus = {
    "Please Wait ...\nSearch Map Info",
    "Please Wait ...\nSearch DXT1 - 512x256",
    "Please Wait ...\nSearch DXT3 - 512x256",
    "Please Wait ...\nSearch UPT1 - 512x256",
    "Please Wait ...\nSearch UPT2 - 256x256",
    "Please Wait ...\nSearch DXT2 - 256x256",
    "",
};

class MapScanFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return QDir(folder_.path()).filePath(QString::fromStdString(name)).toStdString();
  }
  QTemporaryDir folder_;
};

// A package that cannot be read scans as an empty buffer: no texts, the game label from the
// file name, no screenshots; the observer still sees every phase.
TEST_F(MapScanFileTest, UnreadablePackagesScanAsEmpty) {
  ASSERT_TRUE(folder_.isValid());
  { std::ofstream(Path("CTF-Empty.ut2"), std::ios::binary); }
  ASSERT_EQ(::mkdir(Path("DM-Folder.ut2").c_str(), 0755), 0);
  // A pipe with no writer must be turned away, not waited on.
  ASSERT_EQ(::mkfifo(Path("DM-Pipe.ut2").c_str(), 0644), 0);
  struct EmptyCase {
    std::string path;
    std::string file_name;
    const char* game;
  };
  const EmptyCase cases[] = {
      {Path("DM-Missing.ut2"), "DM-Missing.ut2", "DeathMatch"},
      {Path("CTF-Empty.ut2"), "CTF-Empty.ut2", "CTFGame"},
      {Path("DM-Folder.ut2"), "DM-Folder.ut2", "DeathMatch"},
      {Path("DM-Pipe.ut2"), "DM-Pipe.ut2", "DeathMatch"},
      {"", "", ""},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.path.empty() ? "(no path)" : c.path);
    fixtures::RecordingObserver observer;
    const MapScan scan = ScanMapPackage(c.path, c.file_name, observer);
    EXPECT_TRUE(scan.package_buffer.empty());
    EXPECT_EQ(scan.title, "");
    EXPECT_EQ(scan.author, "");
    EXPECT_EQ(scan.music, "");
    EXPECT_EQ(scan.game, c.game);
    EXPECT_EQ(scan.search_start, 1);
    EXPECT_EQ(scan.screenshot_kind, ScreenshotKind::kNone);
    EXPECT_FALSE(scan.HasScreenshots());
    // The status line names each phase in turn and is cleared at the end; with nothing to
    // search, no progress bar is shown.
    EXPECT_EQ(observer.StatusTexts(), kEmptyScanStatus);
    EXPECT_TRUE(observer.progress.empty());
  }
}

TEST_F(MapScanFileTest, ScansAPackageFileAndLeavesItUnchanged) {
  ASSERT_TRUE(folder_.isValid());
  PackageBuilder builder(127);
  builder.Filler(1000);
  builder.MapInfo(MapInfoBlock("DM-OnDisk", "Maker", "Theme", "XGame.xDeathMatch"));
  builder.Filler(1000);
  const auto first = builder.Screenshot(ScreenshotLayout(ScreenshotKind::kDxt1Wide, 1));
  builder.Filler(1000);
  const auto second = builder.Screenshot(ScreenshotLayout(ScreenshotKind::kDxt1Wide, 2));
  builder.Filler(1000);
  const std::string path = builder.WriteFile(folder_.path().toStdString(), "DM-OnDisk.ut2");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  const MapScan scan = ScanMapPackage(path, "DM-OnDisk.ut2", SilentObserver());
  EXPECT_EQ(scan.title, "DM-OnDisk");
  EXPECT_EQ(scan.author, "Maker");
  EXPECT_EQ(scan.game, "DeathMatch");
  EXPECT_EQ(scan.music, "Theme");
  EXPECT_EQ(scan.screenshot_kind, ScreenshotKind::kDxt1Wide);
  EXPECT_EQ(scan.screenshot_offsets,
            (std::vector<std::int32_t>{first.data_start, second.data_start}));
  ASSERT_EQ(scan.package_buffer.size(), builder.bytes().size());
  EXPECT_TRUE(
      std::equal(builder.bytes().begin(), builder.bytes().end(), scan.package_buffer.data()));

  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadAll(path), builder.bytes());
}

// Only as much of a package is loaded as the scan can reach; a file larger than that gives its
// first bytes and no error.
TEST_F(MapScanFileTest, LoadsNoMoreThanTheLimit) {
  ASSERT_TRUE(folder_.isValid());
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::ofstream(Path("DM-Long.ut2"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  for (std::size_t limit : {std::size_t{4}, bytes.size(), bytes.size() + 1}) {
    SCOPED_TRACE(limit);
    Result<PackageBuffer> loaded = PackageBuffer::Load(Path("DM-Long.ut2"), limit);
    const std::string error = loaded ? "" : loaded.error().Text();
    ASSERT_TRUE(loaded) << error;
    const PackageBuffer buffer = std::move(*loaded);
    const std::size_t expected = std::min(limit, bytes.size());
    ASSERT_EQ(buffer.size(), expected);
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.begin() + static_cast<long>(expected), buffer.data()));
    EXPECT_EQ(error, "");
  }
}

// A buffer handed back for reuse takes the next package when it is large enough, holding that
// package's bytes only; a larger package gets memory of its own.
TEST_F(MapScanFileTest, ReusesTheMemoryOfAnEarlierBuffer) {
  ASSERT_TRUE(folder_.isValid());
  const auto write = [&](const std::string& name, std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
  };
  const std::vector<std::uint8_t> large = write("DM-Large.ut2", 300000, 1);
  const std::vector<std::uint8_t> small = write("DM-Small.ut2", 10, 100);
  const std::vector<std::uint8_t> huge = write("DM-Huge.ut2", 5u << 20, 7);

  PackageBuffer first = PackageBuffer::Load(Path("DM-Large.ut2")).value();
  ASSERT_EQ(std::vector(first.data(), first.data() + first.size()), large);
  const std::uint8_t* const memory = first.data();
  PackageBuffer second =
      PackageBuffer::Load(Path("DM-Small.ut2"), kMaxPackageBytes, std::move(first)).value();
  EXPECT_EQ(second.data(), memory);
  EXPECT_EQ(std::vector(second.data(), second.data() + second.size()), small);
  const PackageBuffer third =
      PackageBuffer::Load(Path("DM-Huge.ut2"), kMaxPackageBytes, std::move(second)).value();
  EXPECT_EQ(std::vector(third.data(), third.data() + third.size()), huge);
}

}  // namespace
}  // namespace korvane
