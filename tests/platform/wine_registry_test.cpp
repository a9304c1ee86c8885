/*
 * Tests the Wine registry reader and Windows path mapping against one sample system.reg.
 * FindRegistryValue is checked on the text directly. The fixture writes that text and a small
 * user.reg into a prefix with drive_c and a dosdevices link, so ReadRegistryString, RegistryHive
 * and WindowsPathToNative run against real files.
 */
#include "platform/wine_registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

constexpr const char* kUt2004Key = "Software\\Unreal Technology\\Installed Apps\\UT2004";

constexpr const char* kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2003] 1700000000\n"
    "#time=1da0000000000000\n"
    "\"Folder\"=\"C:\\\\UT2003\"\n"
    "\n"
    "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1700000000\n"
    "\"Folder\"=\"C:\\\\Plain\\\\UT2004\"\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1700000000\n"
    "\"Bin\"=hex:01,02,03,\\\n"
    "  04,05\n"
    "\"Count\"=dword:00000001\n"
    "\"folder\"=\"C:\\\\UT2004\"\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UT2004-Demo] 1700000000\n"
    "\"Folder\"=str(2):\"%ProgramFiles%\\\\UT2004 Demo\"\n"
    "\"Escaped\"=\"tab\\there \\\"quoted\\\" \\x00e9t\\xe9 octal\\101\"\n"
    "\"Cut\"=\"before\\0after\"\n"
    "\"Broken\"=\"never closed\n"
    "@=\"the default\"\n";

TEST(FindRegistryValue, ReadsTypesAndEscapes) {
  // The key path differs in case from the file's, so key names must match in any case.
  const std::string demo = "SOFTWARE\\wow6432node\\Unreal Technology\\Installed Apps\\UT2004-Demo";
  const std::optional<RegistryValue> expand = FindRegistryValue(kSystemReg, demo, "Folder");
  ASSERT_TRUE(expand);
  EXPECT_EQ(expand->type, kRegExpandSz);
  EXPECT_EQ(expand->data, "%ProgramFiles%\\UT2004 Demo");

  const std::optional<RegistryValue> escaped = FindRegistryValue(kSystemReg, demo, "escaped");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->type, kRegSz);
  // Both hex escapes give the same UTF-8 bytes, and octal 101 gives 'A'.
  EXPECT_EQ(escaped->data, "tab\there \"quoted\" \xC3\xA9t\xC3\xA9 octalA");

  // An empty value name reads the entry written as @.
  EXPECT_EQ(FindRegistryValue(kSystemReg, demo, "")->data, "the default");
  // An unclosed quote still yields a value, but not a plain string.
  EXPECT_NE(FindRegistryValue(kSystemReg, demo, "Broken")->type, kRegSz);
  const std::string wow = "Software\\Wow6432Node\\Unreal Technology\\Installed Apps\\UT2004";
  EXPECT_EQ(FindRegistryValue(kSystemReg, wow, "Count")->type, kRegDword);
  // This hex value runs over two lines, joined by a trailing backslash.
  EXPECT_EQ(FindRegistryValue(kSystemReg, wow, "Bin")->type, kRegBinary);
  // A missing value and a missing key both give no result.
  EXPECT_FALSE(FindRegistryValue(kSystemReg, wow, "Missing"));
  EXPECT_FALSE(FindRegistryValue(kSystemReg, "Software\\Nothing", "Folder"));
}

class WinePrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // kHkeyLocalMachine reads system.reg and kHkeyCurrentUser reads user.reg; the Korvane Test key
    // exists only in user.reg.
    temp_.WriteFile("prefix/system.reg", kSystemReg);
    temp_.WriteFile("prefix/user.reg",
                    "WINE REGISTRY Version 2\n"
                    "[Software\\\\Korvane Test] 1\n"
                    "\"Folder\"=\"C:\\\\users\\\\me\"\n");
    // The folders on disk are spelled UT2004/Maps, so the mapping can be checked to return the
    // on-disk case.
    temp_.MakeFolder("prefix/drive_c/UT2004/Maps");
    temp_.MakeFolder("prefix/dosdevices");
    // The relative target makes c: resolve to prefix/drive_c.
    std::filesystem::create_symlink("../drive_c", temp_.path() + "prefix/dosdevices/c:");
  }
  std::string prefix() const { return temp_.path() + "prefix"; }

  TempFolder temp_;
};

TEST_F(WinePrefixTest, ReadsPlainStringsOnly) {
  // The Wow6432Node key comes first for machine software keys.
  EXPECT_EQ(ReadRegistryString(kHkeyLocalMachine, kUt2004Key, "Folder", prefix()), "C:\\UT2004");
  // Without a Wow6432Node value the plain key answers.
  EXPECT_EQ(
      ReadRegistryString(kHkeyLocalMachine, "Software\\Unreal Technology\\Installed Apps\\UT2003",
                         "Folder", prefix()),
      "C:\\UT2003");
  const std::string demo = "Software\\Unreal Technology\\Installed Apps\\UT2004-Demo";
  // str(2) marks an expandable string, which ReadRegistryString does not return.
  EXPECT_EQ(ReadRegistryString(kHkeyLocalMachine, demo, "Folder", prefix()), "");  // str(2)
  // The data stops at the embedded \0.
  EXPECT_EQ(ReadRegistryString(kHkeyLocalMachine, demo, "Cut", prefix()), "before");
  EXPECT_EQ(ReadRegistryString(kHkeyLocalMachine, demo, "Missing", prefix()), "");
  // Each root key reads its own file.
  EXPECT_EQ(ReadRegistryString(kHkeyCurrentUser, "Software\\Korvane Test", "Folder", prefix()),
            "C:\\users\\me");
  EXPECT_EQ(ReadRegistryString(kHkeyLocalMachine, "Software\\Korvane Test", "Folder", prefix()),
            "");
  // A prefix with no registry files gives an empty string.
  EXPECT_EQ(ReadRegistryString(kHkeyCurrentUser, kUt2004Key, "Folder", temp_.path() + "none"), "");
}

// Start-up asks one file for several games: the file is read once, when the hive is made.
TEST_F(WinePrefixTest, HiveAnswersFromOneReading) {
  // The hive reads system.reg here, so removing the file next shows that later lookups use that
  // one reading.
  const RegistryHive machine(kHkeyLocalMachine, prefix());
  std::filesystem::remove(prefix() + "/system.reg");
  EXPECT_EQ(machine.ReadString(kUt2004Key, "Folder"), "C:\\UT2004");
  EXPECT_EQ(machine.ReadString("Software\\Unreal Technology\\Installed Apps\\UT2003", "Folder"),
            "C:\\UT2003");
  // A hive made after the removal has nothing to read.
  EXPECT_EQ(RegistryHive(kHkeyLocalMachine, prefix()).ReadString(kUt2004Key, "Folder"), "");
}

// A registry file that is a pipe, a device or far too large must not stall the start: the
// games are simply not found.
TEST_F(WinePrefixTest, RegistryFilesThatAreNotPlainAndSmallAreNotRead) {
  const std::string system_reg = prefix() + "/system.reg";
  // Each case rebuilds system.reg as a FIFO with no writer, a link to /dev/zero, or valid text
  // grown far too large. Opening or reading any of these without a check could block or never end.
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"pipe without a writer", [&] { ASSERT_EQ(::mkfifo(system_reg.c_str(), 0644), 0); }},
      {"link to an endless device",
       [&] { std::filesystem::create_symlink("/dev/zero", system_reg); }},
      {"valid start, beyond the size cap",
       [&] {
         temp_.WriteFile("prefix/system.reg", kSystemReg);
         // 65 << 20 is 65 MiB. The valid text stays at the front and the rest is zero bytes, so
         // only the size can make the lookup fail.
         std::filesystem::resize_file(system_reg, std::uintmax_t{65} << 20);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what SetUp or the previous case left, since mkfifo and create_symlink fail on an
    // existing path.
    std::filesystem::remove(system_reg);
    c.make();
    EXPECT_EQ(ReadRegistryString(kHkeyLocalMachine, kUt2004Key, "Folder", prefix()), "");
  }
}

TEST_F(WinePrefixTest, MapsWindowsPathsThroughDosdevices) {
  // canonical resolves symlinks in the temporary path, so the expected strings match the mapped
  // ones exactly.
  const std::string drive_c = std::filesystem::canonical(prefix() + "/drive_c").string();
  EXPECT_EQ(WindowsPathToNative("C:\\UT2004", prefix()), drive_c + "/UT2004");
  // The drive letter and folder names match in any case, the result takes the case found on disk,
  // and a trailing backslash adds nothing.
  EXPECT_EQ(WindowsPathToNative("c:\\ut2004\\MAPS\\", prefix()), drive_c + "/UT2004/Maps");
  EXPECT_EQ(WindowsPathToNative("C:\\", prefix()), drive_c);
  EXPECT_EQ(WindowsPathToNative("D:\\Games", prefix()), "");  // no link for d:
  // A UNC path has no drive link, so it maps to nothing.
  EXPECT_EQ(WindowsPathToNative("\\\\server\\share", prefix()), "");
  EXPECT_EQ(WindowsPathToNative("", prefix()), "");
  // Past a missing folder the rest is taken as written; beyond the system's path length there
  // is no folder at all.
  EXPECT_EQ(WindowsPathToNative("C:\\Gone\\maps", prefix()), drive_c + "/Gone/maps");
  // About 100000 levels of \a, far past any path length the system allows.
  std::string deep = "C:";
  while (deep.size() < 200000) deep += "\\a";
  EXPECT_EQ(WindowsPathToNative(deep, prefix()), "");
}

}  // namespace
}  // namespace korvane
