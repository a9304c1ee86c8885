#pragma once

#include <string>

#include "platform/home_folder.h"

namespace korvane {

// The user's desktop folder ("Desktop") and documents folder ("Personal"), without a
// trailing "/"; empty when the system names none or the folder does not exist.
std::string ShellFolder(const std::string& name);

}  // namespace korvane
