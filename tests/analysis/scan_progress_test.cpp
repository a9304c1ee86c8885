#include "analysis/scan_progress.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct ProgressCase {
  std::int32_t total;
  std::int32_t done;
  int expected;
};

TEST(ScanProgressTest, FullAtTheEndRoundingHalvesToEven) {
  const ProgressCase cases[] = {
      {1000, 1000, kProgressFull},
      {1000, 0, 0},
      {1000, 500, 3500},
      {2000, 1, 4},   // 3.5
      {2000, 3, 10},  // 10.5
      {2000, 5, 18},  // 17.5
      {2000, 7, 24},  // 24.5
      {3, 1, 2333},
      {1000, -10, -70},  // an end mark search that found nothing
      // 7 * done passes 2^31: the product must not wrap.
      {400000000, 400000000, 7000},
      {400000000, 310000000, 5425},
      {2147483000, 2147483000, 7000},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " " + std::to_string(c.done));
    EXPECT_EQ(ScanProgressLength(c.total, c.done), c.expected);
  }
}

TEST(ScanProgressTest, NoTotalGivesZeroRatherThanAnEndlessLength) {
  EXPECT_EQ(ScanProgressLength(0, 5), 0);
  EXPECT_EQ(ScanProgressLength(-4, 5), 0);
}

}  // namespace
}  // namespace korvane
