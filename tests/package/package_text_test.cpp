/*
 * Tests for the text conversions. TextFrom8Bit reads bytes as Windows-1252 and TextFromUtf16 reads
 * UTF-16 units; both give UTF-8 with control characters shown as visible symbols and undefined or
 * unpaired values marked. TextTo8Bit maps UTF-8 back to single bytes, and the last test checks the
 * round trip over the printable bytes.
 */
#include "package/package_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::package {
namespace {

TEST(PackageTextTest, EightBitTextIsWindows1252WithControlsVisible) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"ascii", {'D', 'M', '-', '2'}, "DM-2"},
      {"latin-1 letter", {0xD6, 'l', 'd', ' ', 'T', 'i', 'm', 'e', 'r'}, "\xC3\x96ld Timer"},
      {"1252 euro and quotes",
       {0x80, ' ', 0x93, 'x', 0x94},
       "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
      {"byte 1252 leaves undefined", {'a', 0x81, 'b'}, "a\\x81b"},
      {"tab and newline",
       {'a', '\t', 'b', '\n'},
       "a\xE2\x90\x89"
       "b\xE2\x90\x8A"},
      {"embedded zero and DEL", {'a', 0x00, 0x7F}, "a\xE2\x90\x80\xE2\x90\xA1"},
      {"y with diaeresis", {0xFF}, "\xC3\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextFrom8Bit(c.bytes), c.expected);
  }
}

TEST(PackageTextTest, Utf16TextKeepsEveryCharacter) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> units;
    const char* expected;
  };
  // An unpaired surrogate becomes U+FFFD and the unit after it is kept. A C1 control is escaped as
  // text like an undefined byte, while a C0 control becomes a visible symbol.
  const Case cases[] = {
      {"latin", {0x00D6, 'l', 'd'}, "\xC3\x96ld"},
      {"cyrillic and cjk", {0x0416, 0x6F22}, "\xD0\x96\xE6\xBC\xA2"},
      {"surrogate pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {"lone high surrogate",
       {0xD83D, 'a'},
       "\xEF\xBF\xBD"
       "a"},
      {"lone low surrogate", {0xDE00}, "\xEF\xBF\xBD"},
      {"C1 control", {0x0085}, "\\x85"},
      {"C0 control", {0x0001}, "\xE2\x90\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextFromUtf16(c.units), c.expected);
  }
}

TEST(PackageTextTest, BackTo8BitForTheCache) {
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"ascii", "DM-2", "DM-2"},
      {"latin-1 letters come back as their bytes", "Caf\xC3\xA9 \xC3\xBF", "Caf\xE9 \xFF"},
      {"1252 characters too", "\xE2\x82\xAC\xE2\x80\x9C", "\x80\x93"},
      {"control pictures are spaces",
       "a\xE2\x90\x89"
       "b\xE2\x90\x8D\xE2\x90\x8A",
       "a b  "},
      {"what no byte holds", "\xE6\x97\xA5\xF0\x9F\x98\x80", "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextTo8Bit(c.text), c.expected);
  }
  // Every 8-bit text but control bytes and the bytes 1252 leaves undefined comes back whole.
  std::vector<std::uint8_t> all;
  for (int b = 0x20; b < 0x100; ++b) {
    // 0x7F and the bytes 1252 leaves undefined decode to a symbol or an escape that does not map
    // back, so they are left out of the round trip.
    if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
      all.push_back(static_cast<std::uint8_t>(b));
    }
  }
  EXPECT_EQ(TextTo8Bit(TextFrom8Bit(all)), std::string(all.begin(), all.end()));
}

}  // namespace
}  // namespace korvane::package
