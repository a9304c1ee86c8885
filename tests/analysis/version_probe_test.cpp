#include "analysis/version_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>

#include "analysis/package_buffer.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

TEST(VersionProbeTest, MapsTheVersionByteToTextAndIcon) {
  const struct {
    std::optional<std::uint8_t> fifth;
    const char* text;
    int icon;
  } cases[] = {
      {127, "2004", 6}, {128, "2004", 6},          {126, "2003->2004", 7}, {125, "2003", 7},
      {120, "2003", 7}, {119, "????", 7},          {129, "????", 7},       {0, "????", 7},
      {255, "????", 7}, {std::nullopt, "????", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fifth ? std::to_string(*c.fifth) : "none");
    const GameVersion version = ProbeVersion(c.fifth);
    EXPECT_STREQ(version.text, c.text);
    EXPECT_EQ(version.icon, c.icon);
  }
}

// The fifth byte read from the file and taken from the loaded bytes must agree, so that a
// listing and `info` show the same version; fewer than five bytes give nothing.
TEST(VersionProbeTest, FileAndBytesGiveTheSameFifthByte) {
  testing::TempFolder folder;
  ASSERT_TRUE(folder.IsValid());
  struct Case {
    std::size_t length;
    std::optional<std::uint8_t> fifth;
    const char* version;
  };
  const Case cases[] = {
      {0, std::nullopt, "????"},
      {4, std::nullopt, "????"},
      {5, 127, "2004"},
      {64, 122, "2003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    const std::string bytes = testing::PackageBytes(c.fifth.value_or(0)).substr(0, c.length);
    const std::string path = folder.WriteFile("P" + std::to_string(c.length) + ".ut2", bytes);
    const PackageBuffer buffer = PackageBuffer::Load(path).value();
    EXPECT_EQ(ReadFifthByte(path), c.fifth);
    EXPECT_EQ(FifthByte(buffer.bytes()), c.fifth);
    EXPECT_STREQ(ProbeVersion(FifthByte(buffer.bytes())).text, c.version);
  }
  const std::string pipe = folder.path() + "Pipe.ut2";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(ReadFifthByte(pipe), std::nullopt);
  EXPECT_EQ(ReadFifthByte(folder.path() + "Missing.ut2"), std::nullopt);
}

}  // namespace
}  // namespace korvane
