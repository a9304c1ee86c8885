#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace korvane {

// A length laid into "### ### ###": digits fill three groups from the right, the two
// spaces always stand, 0 writes no digit, extra digits go in front. 45000 -> " 45 000".
std::string SizeText(std::uint64_t length);

// A time as "yy-MM-dd HH:mm:ss" in local time; exactly midnight gives the date alone.
std::string DateText(std::time_t time);

// A size text without the spaces between its digit groups, so that its digits read as one
// number: spaces go from position 2 on, and of two spaces in a row the second stays.
// "1 234 567" -> "1234567", "  512" -> " 512".
std::string RemoveGroupSpaces(std::string size);

// A date text whose two-digit year is made four: "19" before years from "80" up, else "20".
std::string PrefixCentury(const std::string& date);

}  // namespace korvane
