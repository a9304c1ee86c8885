#pragma once

namespace korvane {

// numerator / denominator rounded to the nearest whole number, a half going to the even
// neighbour (2.5 -> 2, 3.5 -> 4). The denominator is positive.
constexpr int DivideRoundHalfEven(int numerator, int denominator) {
  int quotient = numerator / denominator;
  int remainder = numerator % denominator;
  if (remainder < 0) {
    quotient -= 1;
    remainder += denominator;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) {
    quotient += 1;
  }
  return quotient;
}

}  // namespace korvane
