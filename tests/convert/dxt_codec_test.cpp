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
std::vector<std::uint8_t> WholeImageDds(const Image& picture, int squish_fit) {
  const int mip_count = FullMipCount(picture.Width(), picture.Height());
  const DdsHeader header =
      MakeDdsHeader(DxtFormat::kDxt1, picture.Width(), picture.Height(), mip_count);
  std::vector<std::uint8_t> file(header.begin(), header.end());
  RgbxLevel level = RgbxOf(picture);
  for (int i = 0; i < mip_count; ++i) {
    const std::size_t offset = file.size();
    file.resize(offset + DxtLevelBytes(DxtFormat::kDxt1, level.width, level.height));
    squish::CompressImage(level.bytes.data(), level.width, level.height, level.width * 4,
                          file.data() + offset, squish::kDxt1 | squish_fit);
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
// other end points than the masked block does. The libsquish fits (`--quality best` among
// them) give the bytes they always gave.
TEST(EncodeDxt1Dds, EncodesEveryLevelAsTheWholeImageCallDid) {
  const Size sizes[] = {{1, 1}, {2, 2}, {3, 1}, {5, 3}, {3, 5}, {6, 7}, {13, 9}, {512, 256}};
  const struct {
    Dxt1Fit fit;
    int squish_fit;
    const char* name;
  } fits[] = {{Dxt1Fit::kSquishCluster, squish::kColourClusterFit, "cluster fit"},
              {Dxt1Fit::kSquishRange, squish::kColourRangeFit, "range fit"}};
  for (const Size size : sizes) {
    SCOPED_TRACE(Name(size));
    const Image picture = FromQImage(fixtures::MakeTexturedPicture(size.width, size.height, 2));
    for (const auto& fit : fits) {
      SCOPED_TRACE(fit.name);
      EXPECT_EQ(EncodeDxt1Dds(picture, fit.fit), WholeImageDds(picture, fit.squish_fit));
    }
  }
}

// The default fit may lose a little to cluster fit on textured pictures, never more than
// 1 dB; the best is cluster fit itself.
TEST(EncodeDxt1Dds, TheDefaultFitStaysCloseToClusterFit) {
  EXPECT_EQ(kBestDxt1Fit, Dxt1Fit::kSquishCluster);
  for (int number = 1; number <= 4; ++number) {
    SCOPED_TRACE(number);
    const Image picture = FromQImage(fixtures::MakeTexturedPicture(512, 256, number));
    const auto psnr = [&](const std::vector<std::uint8_t>& file) {
      return ComparePictures(DecodeDxt(*ParseDds(file)), picture).psnr;
    };
    const double cluster_fit = psnr(WholeImageDds(picture, squish::kColourClusterFit));
    EXPECT_GT(psnr(EncodeDxt1Dds(picture)), cluster_fit - 1.0);
  }
}

}  // namespace
}  // namespace korvane
