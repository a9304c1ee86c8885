#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <map>
#include <stdexcept>

#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "cache/map_cache.h"
#include "convert/bitmap_file.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dds_format.h"
#include "convert/dxt_screenshot.h"
#include "convert/raw_screenshot.h"
#include "platform/case_insensitive_files.h"
#include "support/package_builder.h"

namespace korvane {
namespace {

using enum ScreenshotKind;

// Each cache file's name and bytes.
using Contents = std::map<std::string, std::vector<std::uint8_t>>;

struct SimulatedKill : std::runtime_error {
  SimulatedKill() : std::runtime_error("killed") {}
};

// Stops the write numbered `stop` (from 0) by calling `stop_it`; counts every write.
class Interruption {
 public:
  Interruption(int stop, std::function<int()> stop_it) {
    InterruptWritesForTesting([this, stop, stop_it](const std::string& path) {
      if (count_++ != stop) return 0;
      stopped_path_ = path;
      return stop_it();
    });
  }
  ~Interruption() { InterruptWritesForTesting({}); }

  int count() const { return count_; }
  const std::string& stopped_path() const { return stopped_path_; }

 private:
  int count_ = 0;
  std::string stopped_path_;
};

struct KindCase {
  ScreenshotKind kind;
  int screenshots;
};

constexpr KindCase kKinds[] = {{kDxt1Wide, 2}, {kDxtSquare, 1}, {kDxt3Wide, 1}, {kRawWide, 1}};

class ExportInterruptionTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    CacheFolderTest::SetUp();
    ASSERT_TRUE(packages_.isValid());
  }

  ExportResult Export() {
    return ExportMap("DM-Abc.ut2", packages_.path().toStdString(), canvas_, context());
  }

  void Clear() {
    for (const std::string& name : Files()) std::remove((folder_ + name).c_str());
  }

  Contents Snapshot() const {
    Contents contents;
    for (const std::string& name : Files()) contents[name] = Read(name);
    return contents;
  }

  // Every cache file present is whole: byte for byte what an uninterrupted export writes, or a
  // complete picture of a step before the last conversion (the screenshot as the package held
  // it, raw or DDS, or its bitmap).
  void ExpectOnlyWholeFiles(const Contents& whole) {
    for (const std::string& name : Files()) {
      if (IsTemporaryName(name)) continue;
      SCOPED_TRACE(name);
      const std::vector<std::uint8_t> bytes = Read(name);
      if (whole.contains(name)) {
        EXPECT_TRUE(bytes == whole.at(name));
      } else {
        const bool whole_dds =
            ParseDds(bytes) && bytes.size() >= sizeof(DdsHeader) + kDxt1ChainBytes;
        const bool whole_raw = bytes.size() == kRawWideBytes || bytes.size() == kRawSquareBytes;
        EXPECT_TRUE(whole_dds || whole_raw || DecodeBitmap(bytes));
      }
    }
  }

  // Writes the package of `c` and exports it uninterrupted into an empty cache: the files it
  // leaves, and the number of writes it took (0 when it failed).
  int ExportWhole(const KindCase& c, Contents& whole) {
    fixtures::SamplePackage sample;
    sample.kind = c.kind;
    sample.screenshot_count = c.screenshots;
    testing::WriteBytes(packages_.path().toStdString() + "/DM-Abc.ut2",
                        fixtures::BuildSamplePackage(sample).bytes);
    Clear();
    const Interruption counting(-1, [] { return 0; });
    if (Export().failure) return 0;
    whole = Snapshot();
    return counting.count();
  }

  // For every kind, every write of its export: `run(stop, whole)` in an emptied cache, where
  // `whole` is what the uninterrupted export leaves.
  void ForEachWrite(const std::function<void(int, const Contents&)>& run) {
    for (const KindCase& c : kKinds) {
      SCOPED_TRACE(ScreenshotKindNumber(c.kind));
      Contents whole;
      const int writes = ExportWhole(c, whole);
      ASSERT_GT(writes, 0);
      for (int stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("write " + std::to_string(stop));
        Clear();
        run(stop, whole);
      }
    }
  }

  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const std::string& name : Files()) {
      if (IsTemporaryName(name)) found.push_back(name);
    }
    return found;
  }

  QTemporaryDir packages_;
  Image canvas_ = MakeCanvas();
};

TEST_F(ExportInterruptionTest, AWriteFailingAnywhereLeavesOnlyWholeFilesAndSaysWhy) {
  ForEachWrite([&](int stop, const Contents& whole) {
    const Interruption full_disk(stop, [] { return ENOSPC; });
    const ExportResult result = Export();
    ASSERT_TRUE(result.failure);
    EXPECT_NE(result.failure->Text().find(full_disk.stopped_path() + ": No space left on device"),
              std::string::npos)
        << result.failure->Text();
    EXPECT_FALSE(FileExistsIgnoringCase(full_disk.stopped_path()));
    EXPECT_TRUE(Temporaries().empty());
    ExpectOnlyWholeFiles(whole);
    for (const std::string& listed : result.files) {
      EXPECT_TRUE(FileExistsIgnoringCase(folder_ + listed)) << listed;
    }
    // A map missing a screenshot must not look cached: the next open exports it again.
    EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "DM-Abc.inf"));
    EXPECT_FALSE(MapIsCached(folder_, "DM-Abc"));
  });
  EXPECT_FALSE(Export().failure);
  EXPECT_TRUE(MapIsCached(folder_, "DM-Abc"));
}

TEST_F(ExportInterruptionTest, ARunKilledAtAnyWriteLeavesNoInfoFileAndTheNextExportMendsIt) {
  ForEachWrite([&](int stop, const Contents& whole) {
    {
      const Interruption kill(stop, []() -> int { throw SimulatedKill(); });
      EXPECT_THROW(Export(), SimulatedKill);
    }
    // The info file marks a map as cached, so it must be the last file to appear.
    EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "DM-Abc.inf"));
    ExpectOnlyWholeFiles(whole);
    const std::vector<std::string> left = Temporaries();
    ASSERT_EQ(left.size(), 1u);
    for (const std::string& shown : ListMapScreenshots(folder_, "DM-Abc")) {
      EXPECT_FALSE(IsTemporaryName(shown)) << shown;
    }

    // The next run, in another process once this one has ended.
    const std::string mark = kTemporaryMark;
    const std::size_t pid_start = left[0].rfind(mark) + mark.size();
    const std::string ended =
        left[0].substr(0, pid_start) + "999999999" + left[0].substr(left[0].find('-', pid_start));
    ASSERT_EQ(std::rename((folder_ + left[0]).c_str(), (folder_ + ended).c_str()), 0);
    EXPECT_FALSE(Export().failure);
    EXPECT_EQ(Snapshot(), whole);
  });
}

}  // namespace
}  // namespace korvane
