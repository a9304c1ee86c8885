#pragma once

#include <string>

namespace korvane {

// The user's desktop folder ("Desktop") and documents folder ("Personal"), without a
// trailing "/"; empty when the system names none or the folder does not exist.
std::string ShellFolder(const std::string& name);

// The user's home folder, without a trailing "/".
std::string HomeFolder();

}  // namespace korvane
