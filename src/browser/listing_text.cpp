#include "browser/listing_text.h"

namespace korvane {

std::string SizeText(std::uint64_t length) {
  const std::string digits = length == 0 ? std::string() : std::to_string(length);
  const std::size_t low = digits.size() < 3 ? digits.size() : 3;
  const std::size_t middle = digits.size() - low < 3 ? digits.size() - low : 3;
  const std::size_t high = digits.size() - low - middle;
  return digits.substr(0, high) + ' ' + digits.substr(high, middle) + ' ' +
         digits.substr(high + middle);
}

namespace {

// Two decimal digits of `value` (0 to 99) at `out`.
char* PutTwoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out + 2;
}

}  // namespace

std::string DateText(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return {};
  char text[17];
  char* end = PutTwoDigits(text, ((local.tm_year % 100) + 100) % 100);
  *end++ = '-';
  end = PutTwoDigits(end, local.tm_mon + 1);
  *end++ = '-';
  end = PutTwoDigits(end, local.tm_mday);
  if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0) {
    *end++ = ' ';
    end = PutTwoDigits(end, local.tm_hour);
    *end++ = ':';
    end = PutTwoDigits(end, local.tm_min);
    *end++ = ':';
    end = PutTwoDigits(end, local.tm_sec);
  }
  return std::string(text, end);
}

std::string RemoveGroupSpaces(std::string size) {
  // Positions are 0-based here; the search for the next space starts one past the last
  // removal, so it begins at the second character.
  std::size_t a = 0;
  while ((a = size.find(' ', a + 1)) != std::string::npos) size.erase(a, 1);
  return size;
}

std::string PrefixCentury(const std::string& date) {
  return (date.substr(0, 2) >= "80" ? "19" : "20") + date;
}

}  // namespace korvane
