#include "viewer/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(ProgressLineTest, FullAtTheEndRoundingHalvesToEven) {
  const struct {
    std::int64_t done;
    std::int64_t total;
    int twips;
  } cases[] = {
      {1000, 1000, kProgressFullTwips},
      {0, 1000, 0},
      {500, 1000, 3500},
      {1, 2000, 4},   // 3.5
      {3, 2000, 10},  // 10.5
      {5, 2000, 18},  // 17.5
      {7, 2000, 24},  // 24.5
      {1, 3, 2333},
      {-10, 1000, -70},  // an end mark search that found nothing
      // 7 * done passes 2^31: the product must not wrap.
      {400000000, 400000000, 7000},
      {310000000, 400000000, 5425},
      {2147483000, 2147483000, 7000},
      {5000000000, 5000000000, 7000},
      // No total gives nothing rather than an endless line.
      {5, 0, 0},
      {5, -4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
    EXPECT_EQ(ProgressTwips(c.done, c.total), c.twips);
  }
}

}  // namespace
}  // namespace korvane
