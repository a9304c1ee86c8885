#include "analysis/map_file_name.h"

#include "platform/wildcard.h"

namespace korvane {

bool IsMapFileName(std::string_view name) {
  static const WildcardPattern kAnyMap(MapFilePattern("*"));
  return kAnyMap.Matches(name);
}

}  // namespace korvane
