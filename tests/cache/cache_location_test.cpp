/*
 * Checks where the screenshot cache goes. UserCacheHome takes an absolute XDG_CACHE_HOME, or else
 * HOME plus ".cache/", and always ends the result with a slash; it gives "" when neither is
 * usable. ChooseCacheFolder weighs that home, the program's folder, the kind of copy and a
 * writability test. CacheFolderFor does the same from this process's environment and file system.
 */
#include "cache/cache_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "support/temp_folder.h"

namespace korvane {
namespace {

TEST(CacheLocation, TheUserCacheHomeFollowsTheXdgRules) {
  const struct Case {
    const char* xdg_cache_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/var/cache/u", "/home/u", "/var/cache/u/"},
      {"/var/cache/u/", "/home/u", "/var/cache/u/"},
      {nullptr, "/home/u", "/home/u/.cache/"},
      {"", "/home/u/", "/home/u/.cache/"},
      {"cache", "/home/u", "/home/u/.cache/"},  // not absolute: ignored
      {"~/.cache", "/home/u", "/home/u/.cache/"},
      {"/c", nullptr, "/c/"},
      {"cache", nullptr, ""},
      {nullptr, "", ""},
      {nullptr, "home/u", ""},  // not absolute: no cache home
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg_cache_home ? c.xdg_cache_home : "(unset)") + " | " +
                 (c.home ? c.home : "(unset)"));
    EXPECT_EQ(UserCacheHome(c.xdg_cache_home, c.home), c.expected);
  }
}

TEST(CacheLocation, BesideAPortableCopyThatCanWriteThereElseInTheUserCache) {
  using enum ProgramCopy;
  const std::string program = "/opt/korvane/bin/";
  const std::string beside = "/opt/korvane/bin/MapsDDS/";
  const std::string user = "/home/u/.cache/korvane/MapsDDS/";
  // Per the cases, an installed copy never uses the program's folder. A portable one uses it when
  // the program folder or the cache beside it is writable, or when there is no user cache home.
  const struct Case {
    const char* name;
    ProgramCopy copy;
    std::set<std::string> writable;
    std::string user_cache_home;
    std::string expected;
  } cases[] = {
      {"portable copy", kPortable, {program}, "/home/u/.cache/", beside},
      {"portable copy with its cache", kPortable, {program, beside}, "/home/u/.cache/", beside},
      {"read-only portable copy", kPortable, {}, "/home/u/.cache/", user},
      {"read-only portable copy with a writable cache",
       kPortable,
       {beside},
       "/home/u/.cache/",
       beside},
      {"installed", kInstalled, {}, "/home/u/.cache/", user},
      {"installed, run by root", kInstalled, {program, beside}, "/home/u/.cache/", user},
      {"portable copy, no user cache home", kPortable, {}, "", beside},
      // Never the program's folder, whoever may write there: no cache at all.
      {"installed, no user cache home", kInstalled, {program, beside}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writability comes from the case's set alone, so the file system is never touched.
    const auto writable = [&c](const std::string& folder) { return c.writable.contains(folder); };
    EXPECT_EQ(ChooseCacheFolder(program, c.user_cache_home, c.copy, writable), c.expected);
  }
}

// Sets an environment variable for the life of the object; unset when `value` is null.
class ScopedEnv {
 public:
  // Copies any old value at once, since a later setenv may overwrite the string getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // Puts back the saved value, or unsets the variable if it had none before.
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value != nullptr) {
      ::setenv(name_, value, 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Held as a pointer, not copied, so the name must outlive the object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CacheLocation, ThisProcessAsksTheFileSystemAndTheEnvironment) {
  testing::TempFolder temp;
  ASSERT_TRUE(temp.IsValid());
  const std::string xdg = temp.path() + "xdg";
  // Points the user cache into the temporary folder, so the real user cache is never chosen.
  const ScopedEnv cache_home("XDG_CACHE_HOME", xdg.c_str());
  const std::string portable = temp.MakeFolder("portable") + "/";
  EXPECT_EQ(CacheFolderFor(portable), portable + "MapsDDS/");

  const std::string installed = temp.MakeFolder("installed", 0555) + "/";
  // Some users, such as root, can write despite mode 0555, which would make the read-only check
  // meaningless.
  if (::access(installed.c_str(), W_OK) == 0) {
    GTEST_SKIP() << "permission bits do not stop this user; tests/install covers a read-only mount";
  }
  // The xdg path has no trailing slash; the result adds one before korvane/MapsDDS/.
  EXPECT_EQ(CacheFolderFor(installed), xdg + "/korvane/MapsDDS/");
}

}  // namespace
}  // namespace korvane
