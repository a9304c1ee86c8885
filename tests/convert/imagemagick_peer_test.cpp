/*
 * Cross-checks the DDS and BMP files the converter writes. ImageMagick's convert turns each one
 * into a PNG, which is compared with this code's own decoding, or with the source picture for the
 * bitmap. The whole test is skipped when convert is not found on the search path.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "convert/bitmap_file.h"
#include "convert/cache_fixture.h"
#include "convert/canvas.h"
#include "convert/dxt_codec.h"
#include "convert/dxt_screenshot.h"
#include "convert/picture_compare.h"
#include "support/package_builder.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

// ImageMagick decodes the DDS and BMP files we write; its pixels must match ours.
class ImageMagickPeerTest : public testing::CacheFolderTest {
 protected:
  void SetUp() override {
    convert_ = QStandardPaths::findExecutable("convert");
    // The skip comes before the base SetUp, so no cache folder is prepared when ImageMagick is
    // missing.
    if (convert_.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    CacheFolderTest::SetUp();
  }

  // The first picture of the file as ImageMagick decodes it.
  QImage Theirs(const std::string& name) {
    const QString png = QString::fromStdString(folder_ + name + ".png");
    QProcess process;
    // The "[0]" suffix makes convert read only the first image, which is the DDS top level.
    process.start(convert_, {QString::fromStdString(folder_ + name) + "[0]", png});
    // Waits at most 60 seconds for the process. The exit code and stderr are checked afterwards,
    // so a failure shows ImageMagick's message.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Converted to ARGB32 so FromQImage receives the same format for both pictures.
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
  }

  void ExpectSameAsOurs(const std::string& name) {
    const QImage theirs = Theirs(name);
    const QImage ours = ToQImage(DecodeDxt(*ParseDds(Read(name))));
    ASSERT_EQ(theirs.size(), ours.size()) << name;
    // The largest pixel difference may be 1, which leaves room for two DXT decoders rounding
    // interpolated colours differently.
    EXPECT_LE(ComparePictures(FromQImage(theirs), FromQImage(ours)).largest, 1) << name;
  }

  QString convert_;
};

TEST_F(ImageMagickPeerTest, ReadsOurScreenshotAndOurConvertedFileAsWeDo) {
  for (const ScreenshotKind kind : {ScreenshotKind::kDxt1Wide, ScreenshotKind::kDxt3Wide}) {
    SCOPED_TRACE(::testing::PrintToString(kind));
    fixtures::SamplePackage sample;
    sample.kind = kind;
    sample.screenshot_count = 1;
    const fixtures::BuiltPackage package = fixtures::BuildSamplePackage(sample);
    MapScan scan;
    scan.package_buffer = PackageBuffer::FromBytes(package.bytes);
    scan.screenshot_kind = kind;
    Image canvas = MakeCanvas();
    // Two names keep both outputs side by side. The DXT3 one is converted and ends up as B_1.DDS.
    const std::string name = kind == ScreenshotKind::kDxt1Wide ? "B_0.dds" : "B_1.dds";
    ASSERT_TRUE(
        WriteDxtScreenshot(scan, name, package.screenshots[0].data_start, canvas, context()));
  }
  ExpectSameAsOurs("B_0.dds");  // the package's own DXT1 bytes
  ExpectSameAsOurs("B_1.DDS");  // DXT1 that we encoded from the DXT3 picture
}

TEST_F(ImageMagickPeerTest, ReadsOurBitmapPixelForPixel) {
  QImage picture(13, 7, QImage::Format_RGB32);  // rows padded to a multiple of 4 bytes
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(19 * x, 37 * y, x ^ y));
  }
  ASSERT_TRUE(WriteBitmapFile(folder_ + "B_0.BMP", FromQImage(picture)));
  const QImage theirs = Theirs("B_0.BMP");
  ASSERT_EQ(theirs.size(), picture.size());
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // The bitmap must round-trip exactly, including rows whose 13 pixels need padding.
      ASSERT_EQ(theirs.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace korvane
