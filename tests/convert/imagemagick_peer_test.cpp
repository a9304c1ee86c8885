#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dxt_codec.h"
#include "convert/dxt_screenshot.h"
#include "convert/picture_compare.h"
#include "support/package_builder.h"

namespace korvane {
namespace {

// ImageMagick decodes the DDS files we write; its pixels must match ours.
class ImageMagickPeerTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    convert_ = QStandardPaths::findExecutable("convert");
    if (convert_.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    CacheFolderTest::SetUp();
  }

  void ExpectSameAsOurs(const std::string& name) {
    const QString png = QString::fromStdString(folder_ + name + ".png");
    QProcess process;
    process.start(convert_, {QString::fromStdString(folder_ + name) + "[0]", png});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QImage theirs = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage ours = DecodeDxt(*ParseDds(Read(name)));
    ASSERT_EQ(theirs.size(), ours.size()) << name;
    EXPECT_LE(ComparePictures(theirs, ours).largest, 1) << name;
  }

  QString convert_;
};

TEST_F(ImageMagickPeerTest, ReadsOurScreenshotAndOurConvertedFileAsWeDo) {
  for (ScreenshotKindCode kind : {kDxt1Wide, kDxt3Wide}) {
    fixtures::SamplePackage sample;
    sample.kind = kind;
    sample.screenshot_count = 1;
    const fixtures::BuiltPackage package = fixtures::BuildSamplePackage(sample);
    MapScan scan;
    scan.package_buffer = PackageBuffer::FromBytes(package.bytes);
    scan.screenshot_kind = kind;
    QImage canvas = MakeCanvas();
    const std::string name = kind == kDxt1Wide ? "B_0.dds" : "B_1.dds";
    ASSERT_TRUE(
        WriteDxtScreenshot(scan, name, package.screenshots[0].data_start, canvas, context()));
  }
  ExpectSameAsOurs("B_0.dds");  // the package's own DXT1 bytes
  ExpectSameAsOurs("B_1.DDS");  // DXT1 that we encoded from the DXT3 picture
}

}  // namespace
}  // namespace korvane
