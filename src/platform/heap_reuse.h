#pragma once

namespace korvane {

// Keeps the memory of freed blocks (up to 64 MiB each) in the process for the next ones. A
// command that reads package after package makes and drops pictures of half a megabyte each
// time; left to the allocator's defaults each one is a fresh mapping whose pages are faulted
// in and zeroed again, which costs more than reading the package.
void ReuseFreedMemory();

}  // namespace korvane
