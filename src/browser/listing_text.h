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

// The size text with its spaces removed from position 2 on; of two spaces in a row the
// second stays. "1 234 567" -> "1234567", "  512" -> " 512".
std::string SpacjeX(std::string spX);

// A two-digit year made four: "19" before years above "80" (and "80" itself), else "20".
std::string dataX(const std::string& dataXz);

}  // namespace korvane
