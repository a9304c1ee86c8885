#include "convert/dxt_codec.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <string>
#include <vector>

#include "convert/dds_format.h"
#include "convert/picture_compare.h"
#include "support/pictures.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

// What libsquish's whole-image call makes of the same chain: the encoder must not drift from
// it, whether in the fit or at the edges of sizes that are not a multiple of 4.
std::vector<std::uint8_t> WholeImageDds(const Image& picture, int fit) {
  const int mip_count = FullMipCount(picture.Width(), picture.Height());
  const DdsHeader header =
      MakeDdsHeader(DxtFormat::kDxt1, picture.Width(), picture.Height(), mip_count);
  std::vector<std::uint8_t> file(header.begin(), header.end());
  RgbxLevel level = RgbxOf(picture);
  for (int i = 0; i < mip_count; ++i) {
    const std::size_t offset = file.size();
    file.resize(offset + DxtLevelBytes(DxtFormat::kDxt1, level.width, level.height));
    squish::CompressImage(level.bytes.data(), level.width, level.height, level.width * 4,
                          file.data() + offset, squish::kDxt1 | fit);
    if (i + 1 < mip_count) level = HalveBox(level);
  }
  return file;
}

struct Size {
  int width;
  int height;
};

std::string Name(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Textured, so that a padded edge block (repeated or zero pixels instead of masked ones) fits
// other end points than the masked block does.
TEST(EncodeDxt1Dds, EncodesEveryLevelAsTheWholeImageCallDid) {
  const Size sizes[] = {{1, 1}, {2, 2}, {3, 1}, {5, 3}, {3, 5}, {6, 7}, {13, 9}, {512, 256}};
  for (const Size size : sizes) {
    SCOPED_TRACE(Name(size));
    const Image picture = FromQImage(fixtures::MakeTexturedPicture(size.width, size.height, 2));
    for (int fit : {squish::kColourClusterFit, squish::kColourRangeFit}) {
      SCOPED_TRACE(fit == squish::kColourClusterFit ? "cluster fit" : "range fit");
      EXPECT_EQ(EncodeDxt1Dds(picture, fit), WholeImageDds(picture, fit));
    }
  }
}

TEST(EncodeDxt1Dds, TheBytesDoNotDependOnTheNumberOfThreads) {
  const Size sizes[] = {{512, 256}, {37, 23}, {4, 1024}};
  for (const Size size : sizes) {
    SCOPED_TRACE(Name(size));
    const Image picture = FromQImage(fixtures::MakeTexturedPicture(size.width, size.height, 3));
    const std::vector<std::uint8_t> alone = EncodeDxt1Dds(picture, DefaultDxt1Fit(), 1);
    for (int threads : {2, 3, 8, 0}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(EncodeDxt1Dds(picture, DefaultDxt1Fit(), threads), alone);
    }
  }
}

TEST(EncodeDxt1Dds, KeepsTheQualityOfClusterFit) {
  const Image picture = FromQImage(fixtures::MakeTexturedPicture(512, 256, 1));
  const double ours = ComparePictures(DecodeDxt(*ParseDds(EncodeDxt1Dds(picture))), picture).psnr;
  const double cluster_fit =
      ComparePictures(DecodeDxt(*ParseDds(WholeImageDds(picture, squish::kColourClusterFit))),
                      picture)
          .psnr;
  EXPECT_NEAR(ours, cluster_fit, 0.1);
}

}  // namespace
}  // namespace korvane
