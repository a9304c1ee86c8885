/*
 * Checks ExportMap, which reads a map package from a packages folder and returns the names it
 * wrote, in order, plus any failure. It fills the cache folder with the map's screenshots as DDS
 * files, a .source file, and the info file last. Each test writes a built package into a temporary
 * folder and exports it through the CacheFolderTest fixture, whose context carries the cache
 * folder, converter, observer and wait callback. The tests then inspect the files, statuses and
 * events left behind.
 */
#include "cache/export_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cache/cache_names.h"
#include "cache/info_file.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dxt_codec.h"
#include "convert/dxt_screenshot.h"
#include "convert/picture_compare.h"
#include "support/package_builder.h"
#include "support/pictures.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

using fixtures::BuildSamplePackage;
using fixtures::BuiltPackage;
using fixtures::SamplePackage;

using testing::Bytes;

using enum ScreenshotKind;

// The block gives title, author, music and game type; the info file writes this game type as
// "DeathMatch".
SamplePackage Sample(ScreenshotKind kind, int count) {
  SamplePackage sample;
  sample.info = fixtures::MapInfoBlock("DM-Foo", "Me", "Track", "XGame.xDeathMatch");
  sample.kind = kind;
  sample.screenshot_count = count;
  return sample;
}

// Compares in the program's Image form; callers allow a small mean difference because DXT
// compression loses detail.
double MeanDifference(const QImage& a, const QImage& b) {
  return ComparePictures(FromQImage(a), FromQImage(b)).mean;
}

class ExportMapTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    CacheFolderTest::SetUp();
    ASSERT_TRUE(packages_.isValid());
  }

  // Writes the package as `name` and exports it; the folder is given without its "/".
  ExportResult Export(const std::vector<std::uint8_t>& bytes,
                      const std::string& name = "DM-Abc.ut2") {
    // The folder goes without its trailing slash; another test passes it with one, so both forms
    // must work.
    testing::WriteBytes(packages_.path().toStdString() + "/" + name, bytes);
    return ExportMap(name, packages_.path().toStdString(), canvas_, context());
  }

  QImage Decoded(const std::string& name) const {
    // Expects a DDS that parses, and decodes its DXT data into a picture.
    return ToQImage(DecodeDxt(*ParseDds(Read(name))));
  }

  QTemporaryDir packages_;
  Image canvas_ = MakeCanvas();
};

TEST_F(ExportMapTest, TwoDxt1ScreenshotsAndTheInfoFileInOrder) {
  const BuiltPackage package = BuildSamplePackage(Sample(kDxt1Wide, 2));
  const ExportResult result = Export(package.bytes);

  EXPECT_FALSE(result.failure) << result.failure->Text();
  // The result lists write order with the info file last; Files comes back in name order, where
  // "." sorts before "_".
  EXPECT_EQ(result.files, (std::vector<std::string>{"DM-Abc_0.dds", "DM-Abc_1.dds", "DM-Abc.source",
                                                    "DM-Abc.inf"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.dds",
                                               "DM-Abc_1.dds"}));
  const DdsHeader header = ScreenshotHeader(kDxt1Wide);
  for (int i = 0; i < 2; ++i) {
    const std::string name = "DM-Abc_" + std::to_string(i) + ".dds";
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> file = Read(name);
    ASSERT_EQ(file.size(), 87528u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    // data_start counts from 1, hence the step back; a DXT1 wide screenshot's bytes are copied as
    // they stand after the header.
    const auto data = package.bytes.begin() + package.screenshots[i].data_start - 1;
    EXPECT_TRUE(std::equal(file.begin() + kDdsHeaderSize, file.end(), data));
  }
  // Lines end in CR LF: title, author, game type, music, then an empty line.
  EXPECT_EQ(Read("DM-Abc.inf"), Bytes("DM-Foo\r\nMe\r\nDeathMatch\r\nTrack\r\n\r\n"));

  const std::vector<std::string>& statuses = observer_.statuses;
  ASSERT_GE(statuses.size(), 5u);
  // Statuses open and close with an empty text, and the two export statuses, one per screenshot,
  // come just before the final clear.
  EXPECT_EQ(statuses[0], "");
  EXPECT_EQ(statuses[1], "Please Wait ...\nLoad DM-Abc");
  EXPECT_EQ(statuses[statuses.size() - 3], "Export buffor\nDDS - DXT1 512x256");
  EXPECT_EQ(statuses[statuses.size() - 2], "Export buffor\nDDS - DXT1 512x256");
  EXPECT_EQ(statuses.back(), "");
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Please Wait ...\nSearch DXT1 - 512x256"),
            statuses.end());
  const auto& events = observer_.events;
  // The index of the first such event, or the event count when it is missing, so a missing event
  // orders last.
  const auto at = [&](const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
  };
  // Labels are cleared before the load status, "<disable>" comes after it, and the map's labels
  // are set before any export status.
  EXPECT_LT(at("<clear labels>"), at("Please Wait ...\nLoad DM-Abc"));
  EXPECT_LT(at("Please Wait ...\nLoad DM-Abc"), at("<disable>"));
  EXPECT_LT(at("<labels DM-Foo|Me|DeathMatch|Track>"), at("Export buffor\nDDS - DXT1 512x256"));
}

TEST_F(ExportMapTest, EachKindLeavesItsDdsFilesAndNoTemporaryOnes) {
  struct Case {
    ScreenshotKind kind;
    int count;
    std::vector<std::string> files;
  } cases[] = {
      {kDxtSquare,
       2,
       {"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.DDS", "DM-Abc_0.bmp", "DM-Abc_1.DDS",
        "DM-Abc_1.bmp"}},
      {kDxt3Wide, 1, {"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.DDS"}},
      {kRawWide, 1, {"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.DDS"}},
      {kRawSquare,
       3,
       {"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.DDS", "DM-Abc_1.DDS", "DM-Abc_2.DDS"}},
  };
  // Square DXT pictures also leave a bmp of each widened picture; converted screenshots get
  // ".DDS", while DXT1 wide copies keep ".dds".
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kind));
    // Empties the cache, whatever case the names have, so each kind starts clean.
    for (const std::string& name : Files()) RemoveIgnoringCase(folder_ + name);
    const ExportResult result = Export(BuildSamplePackage(Sample(c.kind, c.count)).bytes);
    EXPECT_FALSE(result.failure) << result.failure->Text();
    EXPECT_EQ(Files(), c.files);
    std::vector<std::string> reported = result.files;
    // Sorted because the result is in write order, while Files is in name order.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, c.files);
    for (const std::string& name : c.files) {
      if (!name.ends_with(".DDS")) continue;
      SCOPED_TRACE(name);
      const std::vector<std::uint8_t> file = Read(name);
      // Every converted screenshot ends up with the DXT1 wide header and length, whatever kind the
      // package held.
      const DdsHeader header = ScreenshotHeader(kDxt1Wide);
      EXPECT_EQ(file.size(), 87528u);
      EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    }
  }
}

TEST_F(ExportMapTest, ConvertedScreenshotsShowTheirPictures) {
  // Raw pictures keep their orientation and colour order; a square one is drawn twice as wide.
  Export(BuildSamplePackage(Sample(kRawWide, 1)).bytes);
  EXPECT_LT(MeanDifference(Decoded("DM-Abc_0.DDS"), fixtures::MakePicture(512, 256, 1)), 4.0);

  Export(BuildSamplePackage(Sample(kRawSquare, 1)).bytes);
  // Each source column is doubled, as the square picture is drawn twice as wide.
  const QImage square = fixtures::MakePicture(256, 256, 1)
                            .scaled(512, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_RGB32);
  EXPECT_LT(MeanDifference(Decoded("DM-Abc_0.DDS"), square), 4.0);

  // The widened square DXT picture: picture column j at canvas columns 2 + 2j and 3 + 2j.
  Export(BuildSamplePackage(Sample(kDxtSquare, 1)).bytes);
  const QImage widened = Picture("DM-Abc_0.bmp");
  // copy with x = -2 shifts the picture two columns right; the two leftmost columns it leaves
  // empty are kept out of the comparison.
  const QImage shifted = square.copy(-2, 0, 512, 256);
  EXPECT_LT(MeanDifference(widened.copy(2, 0, 510, 256), shifted.copy(2, 0, 510, 256)), 6.0);

  Export(BuildSamplePackage(Sample(kDxt3Wide, 1)).bytes);
  EXPECT_LT(MeanDifference(Decoded("DM-Abc_0.DDS"), fixtures::MakePicture(512, 256, 1)), 6.0);
}

TEST_F(ExportMapTest, APackageWithoutInformationStillGetsItsInfoFile) {
  fixtures::PackageBuilder builder;
  // Filler bytes only: no information block and no screenshot.
  builder.Filler(5000);
  const ExportResult result = Export(builder.bytes());
  EXPECT_FALSE(result.failure);
  EXPECT_EQ(result.files, (std::vector<std::string>{"DM-Abc.source", "DM-Abc.inf"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source"}));
  // Title, author and music are empty, yet the game type still reads "DeathMatch".
  EXPECT_EQ(Read("DM-Abc.inf"), Bytes("\r\n\r\nDeathMatch\r\n\r\n\r\n"));
}

TEST_F(ExportMapTest, AMusicTextWithACarriageReturnEndsTheFourthLineThere) {
  SamplePackage sample = Sample(kDxt1Wide, 0);
  sample.info.music = "Ab\rCd";
  Export(BuildSamplePackage(sample).bytes);
  EXPECT_EQ(Read("DM-Abc.inf"), Bytes("DM-Foo\r\nMe\r\nDeathMatch\r\nAb\rCd\r\n\r\n"));
  // Reading ends the fourth line at the lone CR, so "Cd" is dropped even though the file keeps it.
  EXPECT_EQ(ReadInfoFile(folder_ + "DM-Abc.inf"), (InfoLines{"DM-Foo", "Me", "DeathMatch", "Ab"}));
}

TEST_F(ExportMapTest, ExportingAgainReplacesTheFilesWhateverTheirCase) {
  // Leftovers with other letter cases; the export must replace them, not add files beside them.
  Write("dm-abc.INF", Bytes("old\r\n"));
  Write("DM-ABC_0.DDS", {1, 2, 3});
  const BuiltPackage package = BuildSamplePackage(Sample(kDxt1Wide, 1));
  Export(package.bytes);
  const std::vector<std::uint8_t> first = Read("DM-Abc_0.dds");
  Export(package.bytes);
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.dds"}));
  // A second export gives the same bytes and no extra files.
  EXPECT_EQ(Read("DM-Abc_0.dds"), first);
  EXPECT_EQ(Read("DM-Abc.inf"), Bytes("DM-Foo\r\nMe\r\nDeathMatch\r\nTrack\r\n\r\n"));
}

// A run killed part-way leaves a temporary: no cache pattern sees it, and the next export of
// that map removes it (another map's, or one whose writer still runs, stays).
TEST_F(ExportMapTest, TheNextExportRemovesTemporariesLeftByAKilledRun) {
  // The test takes 999999999 as the id of an ended process and getpid as a running one, so only
  // the first temporary is stale.
  const std::string ended = ".DM-Abc_0.dds.korvane-999999999-0.part";
  const std::string running = ".DM-Abc_1.dds.korvane-" + std::to_string(::getpid()) + "-0.part";
  const std::string other_map = ".DM-Other.inf.korvane-999999999-0.part";
  for (const std::string& name : {ended, running, other_map}) Write(name, {1});
  Export(BuildSamplePackage(Sample(kDxt1Wide, 1)).bytes);
  // Names starting with a dot sort before the map's own files.
  EXPECT_EQ(Files(), (std::vector<std::string>{running, other_map, "DM-Abc.inf", "DM-Abc.source",
                                               "DM-Abc_0.dds"}));
}

TEST_F(ExportMapTest, AGreyEndedSquarePictureIsLeftOutAndTheRestExported) {
  QImage grey_edged = fixtures::MakePicture(256, 256, 1);
  // Greys eleven pixels of the last column, every twentieth row from 0 to 200, which makes the
  // export drop this screenshot.
  for (int y = 0; y < 11; ++y) grey_edged.setPixel(255, 20 * y, qRgb(127, 127, 127));
  fixtures::PackageBuilder builder;
  builder.Filler(100);
  builder.MapInfo(Sample(kRawSquare, 0).info);
  builder.Filler(100);
  fixtures::ScreenshotLayout dropped(kRawSquare);
  dropped.picture = grey_edged;
  builder.Screenshot(dropped);
  builder.Filler(100);
  builder.Screenshot(fixtures::ScreenshotLayout(kRawSquare, 2));
  builder.Filler(100);

  Export(builder.bytes());
  // The kept screenshot is numbered by its place in the package, so it is _1 and there is no _0.
  EXPECT_EQ(Files(), (std::vector<std::string>{"DM-Abc.inf", "DM-Abc.source", "DM-Abc_1.DDS"}));
  // Dropping the screenshot causes exactly one wait, of 500, recorded through the fixture's wait
  // callback.
  EXPECT_EQ(waits_, std::vector<int>{500});
  EXPECT_NE(std::find(observer_.statuses.begin(), observer_.statuses.end(),
                      "Convert Error\nErase UPT 256x256"),
            observer_.statuses.end());
}

TEST_F(ExportMapTest, WithoutAStartedConverterWhatWasWrittenStays) {
  TextureConverter not_started;
  // A converter that was never started, with a wait callback that does nothing.
  ConvertContext run{folder_, not_started, observer_, [](int) {}};
  // A square picture whose package ends right after its end mark: a shorter file.
  const BuiltPackage square = BuildSamplePackage(Sample(kDxtSquare, 1));
  std::vector<std::uint8_t> cut = square.bytes;
  // Keeps 65536 + 8 bytes of screenshot data past data_start, which counts from 1.
  cut.resize(static_cast<std::size_t>(square.screenshots[0].data_start - 1) + 65536 + 8);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> files;
    std::size_t dds_length;
  } cases[] = {
      {"cut square", cut, {"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.dds"}, 128 + 65536 + 8},
      {"DXT3",
       BuildSamplePackage(Sample(kDxt3Wide, 1)).bytes,
       {"DM-Abc.inf", "DM-Abc.source", "DM-Abc_0.dds"},
       174928},
      {"raw", BuildSamplePackage(Sample(kRawWide, 1)).bytes, {"DM-Abc.inf", "DM-Abc.source"}, 0},
  };
  // Without a converter the export still succeeds: DXT data is written as it stood in a lower-case
  // .dds, and a raw screenshot leaves no file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : Files()) RemoveIgnoringCase(folder_ + name);
    testing::WriteBytes(packages_.path().toStdString() + "/DM-Abc.ut2", c.bytes);
    EXPECT_FALSE(
        ExportMap("DM-Abc.ut2", packages_.path().toStdString() + "/", canvas_, run).failure);
    EXPECT_EQ(Files(), c.files);
    if (c.dds_length > 0) {
      EXPECT_EQ(Read("DM-Abc_0.dds").size(), c.dds_length);
    }
  }
}

TEST_F(ExportMapTest, ARemovedCacheFolderIsMadeAgain) {
  // The export must make this missing folder before it writes.
  folder_ += "gone/";  // the cache folder was removed after start-up
  const ExportResult result = Export(BuildSamplePackage(Sample(kDxt1Wide, 1)).bytes);
  EXPECT_FALSE(result.failure) << result.failure->Text();
  EXPECT_EQ(result.files,
            (std::vector<std::string>{"DM-Abc_0.dds", "DM-Abc.source", "DM-Abc.inf"}));
}

TEST_F(ExportMapTest, ACacheFolderThatCannotBeMadeIsReportedWithItsCause) {
  Write("blocker", {1});
  folder_ += "blocker/MapsDDS/";
  const ExportResult result = Export(BuildSamplePackage(Sample(kDxt1Wide, 1)).bytes);
  ASSERT_TRUE(result.failure);
  EXPECT_TRUE(result.files.empty());
  // The folder in the way, not the first file that could not be written.
  EXPECT_EQ(result.failure->Text(), "Cannot write to the map cache: " + dir_.path().toStdString() +
                                        "/blocker/: Not a directory");
  // cause keeps the errno of the step that failed.
  EXPECT_EQ(result.failure->cause, ENOTDIR);
}

TEST_F(ExportMapTest, AReadOnlyCacheFolderIsReported) {
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  if (::access(folder_.c_str(), W_OK) == 0) {  // root writes anyway
    ::chmod(folder_.c_str(), 0755);
    GTEST_SKIP() << "a read-only folder is writable for this user";
  }
  // The mode is restored right after the export, before any ASSERT can end the test, so the
  // fixture can still clean the folder.
  const ExportResult result = Export(BuildSamplePackage(Sample(kDxt1Wide, 0)).bytes);
  ::chmod(folder_.c_str(), 0755);
  ASSERT_TRUE(result.failure);
  EXPECT_NE(result.failure->Text().find("DM-Abc.inf: Permission denied"), std::string::npos)
      << result.failure->Text();
  EXPECT_EQ(result.failure->cause, EACCES) << "the write's own cause";
}

// Without a cache folder (an installed copy whose user has no home) the export says so and
// writes nothing, not even into the folder it runs in.
TEST_F(ExportMapTest, NoCacheFolderWritesNothingAnywhere) {
  testing::WriteBytes(packages_.path().toStdString() + "/DM-Abc.ut2",
                      BuildSamplePackage(Sample(kDxt1Wide, 1)).bytes);
  // getcwd with a null buffer allocates the path, which is released below with free.
  char* const previous = ::getcwd(nullptr, 0);
  // Running inside the cache folder means any write to a bare file name would show up in Files.
  ASSERT_EQ(::chdir(folder_.c_str()), 0);
  ConvertContext none = context();
  // An empty cache folder is the case under test.
  none.cache_folder.clear();
  const ExportResult result =
      ExportMap("DM-Abc.ut2", packages_.path().toStdString(), canvas_, none);
  // The old folder is restored before the ASSERT below could end the test.
  EXPECT_EQ(::chdir(previous), 0);
  std::free(previous);
  ASSERT_TRUE(result.failure);
  EXPECT_NE(result.failure->Text().find(kNoCacheFolder), std::string::npos)
      << result.failure->Text();
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace korvane
