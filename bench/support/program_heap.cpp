// Every benchmark runs with the allocator set as korvane-cli's main sets it, so that what runs
// in the process is measured as the program runs it.
#include "platform/heap_reuse.h"

namespace {

const bool kHeapSet = (korvane::ReuseFreedMemory(), true);

}  // namespace
