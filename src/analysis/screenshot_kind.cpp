#include "analysis/screenshot_kind.h"

#include <ostream>

namespace korvane {

std::ostream& operator<<(std::ostream& out, ScreenshotKind kind) {
  return out << "kind " << ScreenshotKindNumber(kind);
}

}  // namespace korvane
