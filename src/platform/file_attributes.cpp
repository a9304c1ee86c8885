#include "platform/file_attributes.h"

#include <sys/stat.h>

namespace korvane {

std::uint32_t AttributesOf(std::string_view name, mode_t mode) {
  std::uint32_t attributes = 0;
  if ((mode & 0222) == 0) attributes |= kAttrReadOnly;
  if (name.starts_with('.')) attributes |= kAttrHidden;
  if (S_ISDIR(mode)) attributes |= kAttrFolder;
  return attributes;
}

}  // namespace korvane
