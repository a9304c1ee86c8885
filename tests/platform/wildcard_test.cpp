#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildcardMatch, FollowsTheFileNameRules) {
  const std::string many_a(200, 'a');
  const WildcardCase cases[] = {
      // letter case folds for ASCII only
      {"DM-*.ut2", "dm-rankin.UT2", true},
      {"\xC9*", "\xE9t\xE9", false},
      // the listing's patterns
      {"*-*.ut2", "CTF-Face.ut2", true},
      {"*-*.ut2", "Face.ut2", false},
      {"DM-*.ut2", "DM-Rankin.ut2", true},
      {"DM-*.ut2", "DOM-Core.ut2", false},
      {"DM-*.ut2", "DM-Rankin.ut2.bak", false},
      // "*." asks for names without a dot
      {"*.", "Maps", true},
      {"*.", "Maps.old", false},
      {"*.", ".hidden", false},
      {"abc.", "abc", true},
      // ? is one character, but a run of them before a dot may match fewer
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a??.txt", "a.txt", true},
      {"a??.txt", "ab.txt", true},
      {"a??.txt", "abc.txt", true},
      {"a??.txt", "abcd.txt", false},
      {"a??", "a", false},
      // a trailing ".*" also matches the end of the name
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"b??.*", "b", true},
      {"b??.*", "b01.dds", true},
      {"b??.*", "b012.dds", false},
      // * spans any run, dots included; no runaway on many stars
      {"*a*b*c*", "xxaxxbxxcxx", true},
      {"*a*a*a*a*a*b", many_a.c_str(), false},
      {"", "", true},
      {"", "a", false},
  };
  for (const WildcardCase& c : cases) {
    SCOPED_TRACE("pattern \"" + std::string(c.pattern) + "\" name \"" + c.name + "\"");
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches);
  }
}

}  // namespace
}  // namespace korvane
