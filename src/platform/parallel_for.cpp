/*
 * Hands out indices through one shared atomic counter to the calling thread and to helper jthreads
 * started for the call. The first exception is kept, the counter is pushed to the end so no new
 * items begin, and the exception is thrown again after every helper has joined.
 */
#include "platform/parallel_for.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace korvane {

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // hardware_concurrency may give 0, so both paths are raised to at least 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void ParallelFor(std::size_t count, int threads, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  if (threads <= 0) threads = UsableProcessors();
  // A helper is only started when there is an item for it: count 3 with 8 threads starts 2
  // helpers, and the caller is the third worker.
  const std::size_t helpers = std::min(static_cast<std::size_t>(threads), count) - 1;

  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  const auto run = [&] {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard lock(failure_lock);
        if (!failure) failure = std::current_exception();
        // Setting the counter to count makes every later fetch fall past the end; items already
        // running still finish.
        next.store(count, std::memory_order_relaxed);
      }
    }
  };
  {
    std::vector<std::jthread> team;
    team.reserve(helpers);
    try {
      for (std::size_t t = 0; t < helpers; ++t) team.emplace_back(run);
    } catch (const std::system_error&) {
      // Fewer threads than asked for still get every item done.
    }
    // The caller works too, so every item is done even when no helper could be started.
    run();
  }  // joins the team
  if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane
