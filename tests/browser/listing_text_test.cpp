#include "browser/listing_text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "browser/sort_listing.h"

namespace korvane {
namespace {

TEST(SizeText, LaysDigitsIntoThreeGroups) {
  const struct {
    std::uint64_t length;
    const char* text;
  } cases[] = {
      {1234567, "1 234 567"},       {45000, " 45 000"}, {512, "  512"},   {0, "  "},
      {1234567890, "1234 567 890"}, {5, "  5"},         {1000, " 1 000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(SizeText(c.length), c.text);
  }
}

struct TextCase {
  const char* in;
  const char* out;
};

TEST(RemoveGroupSpaces, KeepsALeadingSpaceAndTheSecondOfAPair) {
  const TextCase cases[] = {
      {"1 234 567", "1234567"},
      {" 45 000", " 45000"},
      {"  512", " 512"},
      {"1  2", "1 2"},
      {" ", " "},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + std::string(c.in) + '"');
    EXPECT_EQ(RemoveGroupSpaces(c.in), c.out);
  }
}

TEST(PrefixCentury, ChoosesTheCenturyFromTheFirstTwoCharacters) {
  const TextCase cases[] = {
      {"99-12-31", "1999-12-31"},
      {"81-01-01", "1981-01-01"},
      {"04-03-30", "2004-03-30"},
      {"79-06-15", "2079-06-15"},
      {"80-05-05", "1980-05-05"},
      {"2004-03-30", "202004-03-30"},
      {"", "20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(PrefixCentury(c.in), c.out);
  }
}

TEST(SortKeys, ReadSizeAndDateTexts) {
  EXPECT_EQ(SizeSortKey("  5"), 5);
  EXPECT_EQ(SizeSortKey(" 45 000"), 45000);
  EXPECT_EQ(SizeSortKey("1234 567 890"), 1234567890);
  EXPECT_EQ(SizeSortKey(" "), 0);
  EXPECT_EQ(SizeSortKey("  "), 0);
  EXPECT_EQ(DateSortKey("04-03-30 14:22:10"), "2004-03-3014:22:10");
  EXPECT_EQ(DateSortKey("04-03-30"), "2004-03-3004-03-30");  // midnight keeps its quirk
}

TEST(DateText, WritesLocalTimeAndDropsMidnight) {
  std::tm afternoon{};
  afternoon.tm_year = 104;
  afternoon.tm_mon = 2;
  afternoon.tm_mday = 30;
  afternoon.tm_hour = 14;
  afternoon.tm_min = 22;
  afternoon.tm_sec = 10;
  afternoon.tm_isdst = -1;
  EXPECT_EQ(DateText(std::mktime(&afternoon)), "04-03-30 14:22:10");
  std::tm midnight = afternoon;
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  midnight.tm_isdst = -1;
  EXPECT_EQ(DateText(std::mktime(&midnight)), "04-03-30");
  std::tm one_second = midnight;
  one_second.tm_sec = 1;
  one_second.tm_isdst = -1;
  EXPECT_EQ(DateText(std::mktime(&one_second)), "04-03-30 00:00:01");
}

}  // namespace
}  // namespace korvane
