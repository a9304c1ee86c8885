#include "archive/member_name.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::archive {
namespace {

struct NameCase {
  std::string stored;
  std::string cleaned;
};

TEST(CleanMemberName, KeepsNamesBelowTheTopAndShowable) {
  const NameCase cases[] = {
      {"Maps/DM-Foo.ut2", "Maps/DM-Foo.ut2"},
      {"Maps\\DM-Foo.ut2", "Maps/DM-Foo.ut2"},
      {"../../etc/passwd", "etc/passwd"},
      {"Maps/../../Textures/X.utx", "Textures/X.utx"},
      {"/etc/passwd", "etc/passwd"},
      {"//server/share/X.ut2", "server/share/X.ut2"},
      {"C:\\UT2004\\Maps\\X.ut2", "UT2004/Maps/X.ut2"},
      {"c:X.ut2", "X.ut2"},
      // A drive letter behind "." or ".." parts would lead the name once they are gone.
      {"./t:X\x01-//y/u", "X_-/y/u"},
      {"a/../C:D:X.ut2", "X.ut2"},
      {"./Maps//./X.ut2", "Maps/X.ut2"},
      {std::string("Maps/X\0.ut2", 11), "Maps/X_.ut2"},
      {"Maps/X\x1b[2J\x7f.ut2", "Maps/X_[2J_.ut2"},
      {"Maps/\xC3\xA9t\xC3\xA9.ut2", "Maps/\xC3\xA9t\xC3\xA9.ut2"},
      {"...", "..."},
      {"..", ""},
      {"/", ""},
      {"C:", ""},
      {"Maps/" + std::string(256, 'a'), ""},
      {"Maps/" + std::string(255, 'a'), "Maps/" + std::string(255, 'a')},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(CleanMemberName(c.stored), c.cleaned) << c.stored;
    EXPECT_EQ(CleanMemberName(c.cleaned), c.cleaned) << "cleaned again: " << c.cleaned;
  }
}

TEST(CleanMemberName, FileNameIsTheLastPart) {
  EXPECT_EQ(MemberFileName("Maps/DM-Foo.ut2"), "DM-Foo.ut2");
  EXPECT_EQ(MemberFileName("DM-Foo.ut2"), "DM-Foo.ut2");
}

}  // namespace
}  // namespace korvane::archive
