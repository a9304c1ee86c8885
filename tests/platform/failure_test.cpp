#include "platform/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace korvane {
namespace {

// The line shown: the parts present, joined as "what path: reason"; a reason from the error
// number wins over the detail.
TEST(Failure, TextLeavesOutThePartsThatAreEmpty) {
  const struct {
    Failure failure;
    std::string text;
  } cases[] = {
      {FailureWithCause({}, "/c/B.inf", EACCES), "/c/B.inf: Permission denied"},
      {FailureWithCause("cannot make", "/t/korvane-0", ENOENT),
       "cannot make /t/korvane-0: No such file or directory"},
      {FailureBecause("Cannot load the map package", "/m/DM-A.ut2", "it is gone"),
       "Cannot load the map package /m/DM-A.ut2: it is gone"},
      {FailureBecause({}, "/m/B.bmp", "the bitmap could not be encoded"),
       "/m/B.bmp: the bitmap could not be encoded"},
      {FailureBecause({}, {}, "no cache folder"), "no cache folder"},
      {FailureBecause("cannot open", {}, "not a regular file"), "cannot open: not a regular file"},
      {FailureBecause("not a folder", {}, {}), "not a folder"},
      {Failure{"w", "/p", ENOSPC, "ignored"}, "w /p: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.failure.Text(), c.text);
  }
}

// The cause is the error number at the failure: whatever a clean-up does to errno afterwards
// changes nothing.
TEST(Failure, KeepsTheErrorNumberOfTheMomentItFailed) {
  errno = EACCES;
  const Failure failure = FailureFromErrno({}, "/c/B.inf");
  errno = ENOENT;  // as an unlink of the temporary might
  EXPECT_EQ(failure.cause, EACCES);
  EXPECT_EQ(failure.Reason(), "Permission denied");
}

TEST(Failure, AResultHoldsTheValueOrTheFailure) {
  const Result<std::string> value = std::string("/run/user/0/");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, "/run/user/0/");
  EXPECT_EQ(value->size(), 12u);

  const Result<std::string> failed = FailureBecause({}, "/t", "is a link");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "/t: is a link");

  const Status done;
  EXPECT_TRUE(done);
  const Status refused = FailureWithCause({}, "/t", EEXIST);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().cause, EEXIST);
}

}  // namespace
}  // namespace korvane
