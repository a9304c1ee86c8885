/*
 * Checks CleanText against a table: bytes below 32 and from 130 up become spaces, while 127, 128
 * and 129 stay. Spaces at both ends are trimmed, including spaces made from control bytes, and
 * spaces inside the text are kept.
 */
#include <gtest/gtest.h>

#include "analysis/map_scan.h"

namespace korvane {
namespace {

struct CleanCase {
  std::string input;
  std::string expected;
};

TEST(CleanTextTest, ReplacesBytesOutsideTheKeptRangeAndTrimsSpaces) {
  // Literals are split after hex escapes because "\x07B" would be read as a single escape; the NUL
  // case passes its length, since a plain literal would stop at the zero.
  const CleanCase cases[] = {
      {"DM-Foo", "DM-Foo"},
      {"", ""},
      {"   ", ""},
      {"  Inner  Spaces  ", "Inner  Spaces"},
      {std::string("A\x07"
                   "B"),
       "A B"},  // control byte
      {std::string("\x1F"
                   "A\x1F"),
       "A"},                                               // control bytes at the ends go
      {std::string("\x80\x81"), std::string("\x80\x81")},  // 128 and 129 stay
      {std::string("A\x82"
                   "B"),
       "A B"},  // 130 is the first to go
      {std::string("A\xC8"
                   "B\xFF"),
       "A B"},  // 200 and 255
      {std::string("A\x7F"
                   "B"),
       std::string("A\x7F"
                   "B")},  // 127 stays
      {std::string("\t A \n"), "A"},
      {std::string("A\0B", 3), "A B"},
  };
  for (const CleanCase& c : cases) {
    // PrintToString shows the raw bytes in a readable form, so a failing row can be identified.
    SCOPED_TRACE(::testing::PrintToString(c.input));
    EXPECT_EQ(CleanText(c.input), c.expected);
  }
}

}  // namespace
}  // namespace korvane
