/*
 * Checks that ReplaceLastThree overwrites a name's last three characters with the given ones, and
 * that a name shorter than three becomes just the replacement.
 */
#include "convert/converted_name.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ReplaceLastThree, SwapsTheExtensionLettersWhateverTheirCase) {
  EXPECT_EQ(ReplaceLastThree("DM-Abc_0.dds", "BMP"), "DM-Abc_0.BMP");
  EXPECT_EQ(ReplaceLastThree("DM-Abc_0.bmp", "DDS"), "DM-Abc_0.DDS");
  EXPECT_EQ(ReplaceLastThree("ab", "DDS"), "DDS");
}

}  // namespace
}  // namespace korvane
