#include "platform/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

std::size_t ThreadsOfThisProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// A joined thread can stay listed for a moment while the kernel finishes its exit; one that
// was never joined stays for good.
std::size_t ThreadsOnceSettled(std::size_t expected) {
  std::size_t count = ThreadsOfThisProcess();
  for (int wait = 0; wait < 200 && count != expected; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = ThreadsOfThisProcess();
  }
  return count;
}

TEST(ParallelFor, CallsEveryItemOnceAndLeavesNoThreadBehind) {
  const std::size_t threads_before = ThreadsOfThisProcess();
  struct Case {
    std::size_t count;
    int threads;
  } cases[] = {{0, 4}, {1, 4}, {5, 1}, {5, 2}, {5, 8}, {1000, 3}, {1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " items on " + std::to_string(c.threads) + " threads");
    std::vector<std::atomic<int>> calls(c.count);
    ParallelFor(c.count, c.threads, [&](std::size_t i) { ++calls[i]; });
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(calls[i].load(), 1) << i;
    EXPECT_EQ(ThreadsOnceSettled(threads_before), threads_before);
  }
}

TEST(ParallelFor, SpreadsItemsOverTheThreadsAskedFor) {
  // Each item waits until two threads hold items at once, so one thread alone would hang.
  std::mutex lock;
  std::set<std::thread::id> seen;
  std::atomic<int> inside{0};
  ParallelFor(2, 2, [&](std::size_t) {
    ++inside;
    while (inside.load() < 2) std::this_thread::yield();
    const std::lock_guard guard(lock);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen.contains(std::this_thread::get_id())) << "the caller takes part";
}

TEST(ParallelFor, AnExceptionStopsTheHandingOutAndReachesTheCaller) {
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    std::atomic<int> calls{0};
    EXPECT_THROW(ParallelFor(1000, threads,
                             [&](std::size_t i) {
                               ++calls;
                               if (i == 3) throw std::runtime_error("item 3");
                             }),
                 std::runtime_error);
    // Alone, the items after the failed one are never started.
    if (threads == 1) {
      EXPECT_EQ(calls.load(), 4);
    }
  }
}

TEST(UsableProcessors, CountsAtLeastTheCallingOne) { EXPECT_GE(UsableProcessors(), 1); }

}  // namespace
}  // namespace korvane
