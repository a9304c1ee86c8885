#pragma once

#include <cstddef>
#include <functional>

namespace korvane {

// Processors this process may run on (its affinity mask), at least 1.
int UsableProcessors();

// Calls work(i) once for every i in [0, count), on up to `threads` threads at a time (0: one
// per usable processor). The calling thread takes part; the others are started for this call
// and have ended when it returns, so nothing waits or spins between calls. Items are handed
// out in increasing order as threads become free; the first exception thrown by `work` stops
// the handing out and is thrown again here.
void ParallelFor(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

}  // namespace korvane
