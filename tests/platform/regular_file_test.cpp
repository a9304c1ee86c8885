#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

TEST(ReadRegularFile, ReadsPlainFilesUpToTheLimitAndNothingElse) {
  TempFolder temp;
  const std::string file = temp.WriteFile("ten", "0123456789");
  ASSERT_EQ(::mkfifo((temp.path() + "pipe").c_str(), 0644), 0);
  temp.MakeFolder("folder");
  const struct {
    const char* what;
    std::string path;
    std::size_t limit;
    std::optional<std::size_t> size;
  } cases[] = {
      {"whole file", file, 1000, 10},
      {"exactly the limit", file, 10, 10},
      {"one byte over the limit", file, 9, std::nullopt},
      {"no limit", file, std::numeric_limits<std::size_t>::max(), 10},
      {"pipe", temp.path() + "pipe", 1000, std::nullopt},
      {"endless device", "/dev/zero", 1000, std::nullopt},
      {"folder", temp.path() + "folder", 1000, std::nullopt},
      {"missing", temp.path() + "none", 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = ReadRegularFile(c.path, c.limit);
    ASSERT_EQ(bytes.has_value(), c.size.has_value());
    if (bytes) {
      EXPECT_EQ(bytes->size(), *c.size);
    }
  }
}

}  // namespace
}  // namespace korvane
