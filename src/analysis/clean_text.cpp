#include "analysis/map_scan.h"
#include "analysis/text_helpers.h"

namespace korvane {

std::string CleanText(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // 128 and 129 stay: the labels have always shown them.
    if (byte < 32 || byte > 129) c = ' ';
  }
  return TrimSpaces(text);
}

}  // namespace korvane
