#include "platform/blocking_wait.h"

#include <QThread>

namespace korvane {

void Wait(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace korvane
