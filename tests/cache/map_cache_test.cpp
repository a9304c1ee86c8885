#include "cache/map_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/folder_fixture.h"

namespace korvane {
namespace {

using testing::Bytes;

class MapIsCachedTest : public testing::FolderTest {};

TEST_F(MapIsCachedTest, OnlyWholeReadableFilesMakeAMapCached) {
  const std::vector<std::uint8_t> some = Bytes("x");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    bool cached;
  } cases[] = {
      {"nothing", {}, false},
      {"info file alone", {{"DM-Abc.inf", some}}, true},
      {"info file in other letter case", {{"DM-Abc.INF", some}, {"DM-Abc_0.DDS", some}}, true},
      {"empty info file", {{"DM-Abc.inf", {}}, {"DM-Abc_0.dds", some}}, false},
      {"empty screenshot",
       {{"DM-Abc.inf", some}, {"DM-Abc_0.dds", some}, {"DM-Abc_1.dds", {}}},
       false},
      {"another map's empty screenshot", {{"DM-Abc.inf", some}, {"DM-Abcd_0.dds", {}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Files()) std::remove((folder_ + name).c_str());
    for (const auto& [name, bytes] : c.files) Write(name, bytes);
    EXPECT_EQ(MapIsCached(folder_, "DM-Abc"), c.cached);
  }
  // A folder under the info file's name cannot be read as one.
  for (const std::string& name : Files()) std::remove((folder_ + name).c_str());
  ASSERT_EQ(::mkdir((folder_ + "DM-Abc.inf").c_str(), 0700), 0);
  EXPECT_FALSE(MapIsCached(folder_, "DM-Abc"));
}

}  // namespace
}  // namespace korvane
