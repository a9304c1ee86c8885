#pragma once

#include <string>

namespace korvane {

// The user's home folder ($HOME, "/" when it is unset or empty), cleaned, without a trailing
// "/" unless it is the root.
std::string HomeFolder();

}  // namespace korvane
