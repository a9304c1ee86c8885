#include "browser/path_text.h"

namespace korvane {

std::string LastPathComponent(std::string_view text) {
  const std::size_t separator = text.rfind('/');
  if (separator == std::string_view::npos) return {};
  return std::string(text.substr(separator + 1));
}

}  // namespace korvane
