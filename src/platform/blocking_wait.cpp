#include "platform/blocking_wait.h"

#include <chrono>
#include <thread>

namespace korvane {

void Wait(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace korvane
