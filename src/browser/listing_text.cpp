#include "browser/listing_text.h"

#include <cstdio>

namespace korvane {

std::string SizeText(std::uint64_t length) {
  const std::string digits = length == 0 ? std::string() : std::to_string(length);
  const std::size_t low = digits.size() < 3 ? digits.size() : 3;
  const std::size_t middle = digits.size() - low < 3 ? digits.size() - low : 3;
  const std::size_t high = digits.size() - low - middle;
  return digits.substr(0, high) + ' ' + digits.substr(high, middle) + ' ' +
         digits.substr(high + middle);
}

std::string DateText(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return {};
  char text[32];
  const int year = ((local.tm_year % 100) + 100) % 100;
  int length =
      std::snprintf(text, sizeof text, "%02d-%02d-%02d", year, local.tm_mon + 1, local.tm_mday);
  if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0) {
    length += std::snprintf(text + length, sizeof text - length, " %02d:%02d:%02d", local.tm_hour,
                            local.tm_min, local.tm_sec);
  }
  return std::string(text, length);
}

std::string SpacjeX(std::string spX) {
  // Positions are 0-based here; the search for the next space starts one past the last
  // removal, so it begins at the second character.
  std::size_t a = 0;
  while ((a = spX.find(' ', a + 1)) != std::string::npos) spX.erase(a, 1);
  return spX;
}

std::string dataX(const std::string& dataXz) {
  return (dataXz.substr(0, 2) >= "80" ? "19" : "20") + dataXz;
}

}  // namespace korvane
