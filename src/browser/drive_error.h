#pragma once

#include <string>

namespace korvane {

// The listing error box: an OK button, a warning icon, this title and DriveErrorMessage.
inline constexpr const char* kDriveErrorTitle = "Error";

// "Drive not ready" for a folder whose medium cannot be read (error 52); the system's
// description for any other error, so that the box never stands empty.
std::string DriveErrorMessage(int error_number);

}  // namespace korvane
