/*
 * Raises the allocator's mmap threshold to 64 MiB and its trim threshold to 256 MiB.
 */
#include "platform/heap_reuse.h"

#include <malloc.h>

namespace korvane {

void ReuseFreedMemory() {
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace korvane
