/*
 * Checks FileExists against real entries made in a temporary folder: plain and empty files, links
 * that resolve or dangle, folders, names holding wildcard characters, a socket and an unreadable
 * file. Going by the cases, the answer is true only for a path that leads, through any link, to a
 * regular file this process can open for reading; asking never creates anything.
 */
#include "platform/file_exists.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

class FileExistsTest : public ::testing::Test {
 protected:
  // Every test writes into temp_, so a folder that could not be made stops the test here instead
  // of failing each case with a path that leads nowhere.
  void SetUp() override { ASSERT_TRUE(temp_.IsValid()); }

  // The name is joined to the folder path with no separator added, so temp_.path() must already
  // end in a slash.
  std::string Path(const std::string& name) const { return temp_.path() + name; }
  std::string WriteFile(const std::string& name, const std::string& content = "data") const {
    return temp_.WriteFile(name, content);
  }

  testing::TempFolder temp_;
};

TEST_F(FileExistsTest, AnswersForEachKindOfPath) {
  const std::string file = WriteFile("DM-Map.ut2");
  const std::string empty = WriteFile("empty.ut2", "");
  // Names that hold wildcard characters exist here, but a pattern is never a file.
  WriteFile("DM-*.ut2");
  WriteFile("DM-?.ut2");
  // link.ut2 resolves to a real file and counts as one, while dangling.ut2 points at a name never
  // written and counts as missing.
  ASSERT_EQ(::symlink(file.c_str(), Path("link.ut2").c_str()), 0);
  ASSERT_EQ(::symlink(Path("gone.ut2").c_str(), Path("dangling.ut2").c_str()), 0);
  ASSERT_EQ(::mkdir(Path("Maps").c_str(), 0755), 0);

  struct Case {
    std::string path;
    bool expected;
  };
  // A trailing slash after a file name makes the path fail with ENOTDIR, so file + "/" is false
  // although the file is there.
  const Case cases[] = {
      {file, true},
      {empty, true},
      {Path("link.ut2"), true},
      {Path("missing.ut2"), false},
      {Path("dangling.ut2"), false},
      {Path("Maps"), false},
      {Path("Maps") + "/", false},
      {"", false},
      {Path("DM-*.ut2"), false},
      {Path("DM-?.ut2"), false},
      {file + "/", false},
      {Path("Maps/missing.ut2"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path), c.expected);
  }
  EXPECT_TRUE(FileExists(file));  // asking never removes or changes it
}

TEST_F(FileExistsTest, NeverCreatesTheFile) {
  const std::string path = Path("new.ut2");
  EXPECT_FALSE(FileExists(path));
  // access with F_OK confirms that the false answer left no file behind.
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// A socket is an entry that no one can open for reading.
TEST_F(FileExistsTest, EntryThatCannotBeOpened) {
  const std::string path = Path("sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a fixed array, and the path plus its terminating zero must fit, hence strictly
  // less than its size.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(FileExists(path));
  ::close(fd);
}

TEST_F(FileExistsTest, FileWithoutReadPermission) {
  // The superuser passes permission checks, so mode 0 would not stop the open and the expectation
  // could not hold.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string path = WriteFile("locked.ut2");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  EXPECT_FALSE(FileExists(path));
}

}  // namespace
}  // namespace korvane
