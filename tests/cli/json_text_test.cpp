#include "cli/json_text.h"

#include <gtest/gtest.h>

namespace korvane::cli {
namespace {

TEST(JsonTextTest, Latin1BytesBecomeOneCharacterEach) {
  EXPECT_EQ(Latin1ToUtf8("abc"), "abc");
  EXPECT_EQ(Latin1ToUtf8(std::string("\x00\x7F", 2)), std::string("\x00\x7F", 2));
  EXPECT_EQ(Latin1ToUtf8("\x80\x81\xE9\xFF"), "\xC2\x80\xC2\x81\xC3\xA9\xC3\xBF");
}

TEST(JsonTextTest, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(JsonString(""), "\"\"");
  EXPECT_EQ(JsonString("a\"b\\c/"), "\"a\\\"b\\\\c/\"");
  EXPECT_EQ(JsonString(std::string("\x00\x01\r\n\x1F\x7F", 6)),
            "\"\\u0000\\u0001\\u000d\\u000a\\u001f\\u007f\"");
  EXPECT_EQ(JsonString("\xC3\xA9"), "\"\xC3\xA9\"");
}

TEST(JsonTextTest, PathsStayWhenUtf8AndAreReadAsLatin1Otherwise) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"plain/DM-A.ut2", true},
      {"\xC3\xA9t\xC3\xA9", true},
      {"\xE2\x82\xAC", true},       // euro sign
      {"\xF0\x9F\x98\x80", true},   // four bytes
      {"\xE9t\xE9", false},         // Latin-1
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xC3", false},              // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(IsUtf8(c.text), c.utf8);
    EXPECT_EQ(PathToUtf8(c.text), c.utf8 ? c.text : Latin1ToUtf8(c.text));
  }
}

TEST(JsonPathString, KeepsUtf8AndEscapesOtherBytesApart) {
  const struct {
    std::string path;
    std::string json;
    std::string terminal;
  } cases[] = {
      {"maps/DM-A.ut2", "\"maps/DM-A.ut2\"", "maps/DM-A.ut2"},
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9"},
      {"\xE9t\xE9", "\"\\udce9t\\udce9\"", "\\xE9t\\xE9"},
      {"a\"b\\\x01\xFF", "\"a\\\"b\\\\\\u0001\\udcff\"", "a\"b\\\\x01\\xFF"},
      {"tab\there\xC2\x85", "\"tab\\u0009here\xC2\x85\"", "tab\\x09here\\x85"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.path));
    EXPECT_EQ(JsonPathString(c.path), c.json);
    EXPECT_EQ(TerminalPath(c.path), c.terminal);
  }
}

// A path is judged one name at a time: a Latin-1 file in a UTF-8 folder spoils neither.
TEST(TerminalPath, JudgesEachNameOfAPathApart) {
  EXPECT_EQ(TerminalPath("/home/jos\xC3\xA9/CTF-Caf\xE9.ut2"),
            "/home/jos\xC3\xA9/CTF-Caf\\xE9.ut2");
  EXPECT_EQ(TerminalPath("/a\xE9/\x1b/"), "/a\\xE9/\\x1B/");
  EXPECT_EQ(TerminalPath(""), "");
}

}  // namespace
}  // namespace korvane::cli
