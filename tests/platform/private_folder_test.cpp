/*
 * Tests PrivateRuntimeFolder, which chooses a per-user folder for runtime files: in these cases,
 * the offered runtime folder when it is absolute with mode 0700, otherwise "korvane-" plus the
 * effective user id inside the temporary folder, made or reused there. An entry already under that
 * name is refused when it is a link, not a folder, open to others or owned by another user, and
 * the failure text names the path and the reason. Take flattens the Result into two strings so
 * that each case checks the path and the text the same way; a path given back ends in a slash.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

// The folder given, or "" on failure; the failure's text, or "" on success.
struct RuntimeFolder {
  std::string path;
  std::string error;
};

// On failure the path stays empty and the error holds the Failure's Text(); on success the
// reverse.
RuntimeFolder Take(const std::string& runtime_folder, const std::string& temp_folder) {
  const Result<std::string> folder = PrivateRuntimeFolder(runtime_folder, temp_folder);
  if (!folder) return {{}, folder.error().Text()};
  return {*folder, {}};
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type; lstat does
  // not follow a link, and a missing path gives 0.
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder standing in for the shared temporary folder, where anyone may have made the
// user's folder first.
TEST(PrivateRuntimeFolder, TakesOnlyAFolderNoOtherUserCanEnter) {
  // The name expected in the temporary folder, for example "korvane-1000" for user id 1000.
  const std::string own_name = "korvane-" + std::to_string(::geteuid());
  const struct {
    const char* name;
    // Prepares the temporary folder `temp` and returns the runtime folder to offer.
    std::function<std::string(const TempFolder& temp)> prepare;
    bool runtime_used;
    std::string error;  // empty: the own folder in `temp` is used
  } cases[] = {
      {"a private runtime folder",
       [](const TempFolder& temp) { return temp.MakeFolder("run", 0700); }, true, ""},
      {"no runtime folder", [](const TempFolder&) { return std::string(); }, false, ""},
      {"a runtime folder open to others",
       [](const TempFolder& temp) { return temp.MakeFolder("run", 0755); }, false, ""},
      {"a relative runtime folder", [](const TempFolder&) { return std::string("run"); }, false,
       ""},
      {"an own folder made before",
       [&](const TempFolder& temp) {
         // An existing private folder with a file inside is reused as it stands.
         temp.MakeFolder(own_name, 0700);
         temp.WriteFile(own_name + "/korvane.lock", "1\n");
         return std::string();
       },
       false, ""},
      {"an own folder open to others",
       [&](const TempFolder& temp) {
         temp.MakeFolder(own_name, 0777);
         return std::string();
       },
       false, "is open to other users (mode 0777, not 0700)"},
      {"a link to a private folder",
       [&](const TempFolder& temp) {
         // A link under the own name is refused even though its target has mode 0700.
         EXPECT_EQ(::symlink(temp.MakeFolder("elsewhere", 0700).c_str(),
                             (temp.path() + own_name).c_str()),
                   0);
         return std::string();
       },
       false, "is a link"},
      {"a file",
       [&](const TempFolder& temp) {
         temp.WriteFile(own_name, "");
         return std::string();
       },
       false, "is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh TempFolder for each case keeps one case's own folder from being found by the next.
    TempFolder temp;
    const std::string runtime = c.prepare(temp);
    const RuntimeFolder folder = Take(runtime, temp.path());
    const std::string own = temp.path() + own_name;
    if (!c.error.empty()) {
      EXPECT_EQ(folder.path, "");
      // The failure text is the full own path, a space and the reason, for example ending in
      // "korvane-1000 is a link".
      EXPECT_EQ(folder.error, own + " " + c.error);
    } else if (c.runtime_used) {
      // A runtime folder offered without a trailing slash comes back with one.
      EXPECT_EQ(folder.path, runtime + "/");
      EXPECT_EQ(folder.error, "");
    } else {
      EXPECT_EQ(folder.path, own + "/");
      EXPECT_EQ(folder.error, "");
      // On success the own folder must have exactly mode 0700, whether made now or found.
      EXPECT_EQ(ModeOf(own), 0700u);
    }
  }
}

TEST(PrivateRuntimeFolder, RefusesAFolderOfAnotherUser) {
  // Handing a folder to another user id needs privilege, so the test runs only as root.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  TempFolder temp;
  const std::string own = temp.MakeFolder("korvane-0", 0700);
  // lchown changes the owner of the entry itself, and that user id must then show up in the
  // failure text.
  ASSERT_EQ(::lchown(own.c_str(), 65534, 65534), 0);
  const RuntimeFolder folder = Take("", temp.path());
  EXPECT_EQ(folder.path, "");
  EXPECT_EQ(folder.error, own + " belongs to another user (user id 65534)");
}

TEST(PrivateRuntimeFolder, SaysWhyItCannotMakeTheFolder) {
  TempFolder temp;
  // The parent "missing" does not exist, so the own folder cannot be made and the text joins
  // "cannot make", the path and the error number's reason.
  const RuntimeFolder folder = Take("", temp.path() + "missing");
  EXPECT_EQ(folder.path, "");
  EXPECT_EQ(folder.error, "cannot make " + temp.path() + "missing/korvane-" +
                              std::to_string(::geteuid()) + ": No such file or directory");
}

}  // namespace
}  // namespace korvane
