#pragma once

namespace korvane {

// Blocks the calling thread for `milliseconds` without handling events.
void Wait(int milliseconds);

}  // namespace korvane
