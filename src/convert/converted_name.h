#pragma once

#include <string>

namespace korvane {

// The name a conversion gives its result: the name less its last three characters followed by
// `extension` ("B_0.dds" -> "B_0.BMP"). Kept with the converter rather than the cache's names
// because the converter itself names its output so.
inline std::string ReplaceLastThree(const std::string& name, const std::string& extension) {
  const std::size_t keep = name.size() >= 3 ? name.size() - 3 : 0;
  return name.substr(0, keep) + extension;
}

}  // namespace korvane
