#include "platform/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

#include "support/temp_folder.h"

namespace korvane {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Ownership passes with a move and ends exactly once: a descriptor closed twice could close
// one that another part of the program has opened meanwhile.
TEST(UniqueFdTest, TheLastOwnerClosesOnce) {
  const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_TRUE(IsOpen(first) && IsOpen(second));
  {
    UniqueFd a(first);
    UniqueFd b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), first);
    UniqueFd c(second);
    c = std::move(b);  // the descriptor c held goes now
    EXPECT_FALSE(IsOpen(second));
    EXPECT_TRUE(IsOpen(first));
    EXPECT_TRUE(c.Close());
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(c.Close());  // closing nothing again is no error
  }
  EXPECT_FALSE(OpenForReading("/nonexistent/file"));
}

TEST(UniqueFdTest, AFolderIsClosedWithItsOwner) {
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  int fd = -1;
  {
    const UniqueDir dir = OpenFolder(temp.path());
    ASSERT_TRUE(dir);
    fd = ::dirfd(dir.get());
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_FALSE(OpenFolder(temp.path() + "missing/"));
}

}  // namespace
}  // namespace korvane
