/*
 * Checks ReadRegularFile, which returns the whole content of a regular file no larger than a byte
 * limit, or a Failure whose text is the path, a colon and the reason. Pipes and endless devices
 * get EINVAL's text, folders EISDIR's, missing paths ENOENT's, and files over the limit a size
 * message.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

// Each refusal names the path and why: the error number of the step that failed, or the limit.
TEST(ReadRegularFile, ReadsPlainFilesUpToTheLimitAndNothingElse) {
  TempFolder temp;
  const std::string file = temp.WriteFile("ten", "0123456789");
  // One byte past 1 MiB, so a limit of exactly 1 << 20 is exceeded and the message gives the limit
  // in MiB.
  const std::string mebibyte = temp.WriteFile("mebibyte", std::string((1 << 20) + 1, 'x'));
  ASSERT_EQ(::mkfifo((temp.path() + "pipe").c_str(), 0644), 0);
  temp.MakeFolder("folder");
  const struct {
    const char* what;
    std::string path;
    // The limit is inclusive: the 10-byte file reads with a limit of 10 and is refused with 9 as
    // "larger than 9 bytes".
    std::size_t limit;
    std::optional<std::size_t> size;
    std::string reason = {};  // of a refusal
  } cases[] = {
      {"whole file", file, 1000, 10},
      {"exactly the limit", file, 10, 10},
      {"one byte over the limit", file, 9, std::nullopt, "larger than 9 bytes"},
      {"over a limit of whole MiB", mebibyte, 1 << 20, std::nullopt, "larger than 1 MiB"},
      {"no limit", file, std::numeric_limits<std::size_t>::max(), 10},
      {"pipe", temp.path() + "pipe", 1000, std::nullopt, std::strerror(EINVAL)},
      {"endless device", "/dev/zero", 1000, std::nullopt, std::strerror(EINVAL)},
      {"folder", temp.path() + "folder", 1000, std::nullopt, std::strerror(EISDIR)},
      {"missing", temp.path() + "none", 1000, std::nullopt, std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = ReadRegularFile(c.path, c.limit);
    // The expected size decides which branch runs; a value and a failure are never both expected.
    ASSERT_EQ(bytes.has_value(), c.size.has_value());
    if (bytes) {
      EXPECT_EQ(bytes->size(), *c.size);
    } else {
      EXPECT_EQ(bytes.error().Text(), c.path + ": " + c.reason);
    }
  }
}

}  // namespace
}  // namespace korvane
