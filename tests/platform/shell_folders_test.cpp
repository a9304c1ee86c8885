/*
 * Checks ShellFolder, which maps a folder name to a user folder named in the XDG user-dirs.dirs
 * file with $HOME expanded, and returns "" when the name is unknown or its folder does not exist;
 * ScopedHome keeps the test's environment changes from outliving it.
 */
#include "platform/shell_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

// Points HOME and the XDG configuration at a folder of the test's own for its lifetime.
class ScopedHome {
 public:
  // The old values are saved before setenv so that the destructor can put them back.
  explicit ScopedHome(const std::string& home) {
    Save("HOME");
    Save("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + ".config").c_str(), 1);
  }
  ~ScopedHome() {
    for (const auto& [name, value] : saved_) {
      // A variable that was unset before is unset again rather than set to "", which a reader of
      // the environment could treat differently.
      if (value.has_value) {
        ::setenv(name.c_str(), value.text.c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  struct Saved {
    bool has_value;
    std::string text;
  };
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A null from getenv is kept in has_value, since an empty text alone cannot tell unset from
    // empty.
    saved_.emplace_back(name, Saved{value != nullptr, value != nullptr ? value : ""});
  }
  std::vector<std::pair<std::string, Saved>> saved_;
};

TEST(ShellFolder, FindsTheXdgFoldersThatExist) {
  TempFolder temp;
  temp.WriteFile(".config/user-dirs.dirs",
                 "XDG_DESKTOP_DIR=\"$HOME/Pulpit\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  temp.MakeFolder("Pulpit");
  ScopedHome home(temp.path());
  EXPECT_EQ(ShellFolder("Desktop"), temp.path() + "Pulpit");
  EXPECT_EQ(ShellFolder("Personal"), "");  // named, but not there
  EXPECT_EQ(ShellFolder("Fonts"), "");
  // HomeFolder gives HOME without the trailing slash that the temporary path carries.
  EXPECT_EQ(HomeFolder() + "/", temp.path());
}

}  // namespace
}  // namespace korvane
