#include "browser/drive_error.h"

#include "platform/folder_enumeration.h"

namespace korvane {

std::string DriveErrorMessage(int error_number) {
  if (error_number == kErrorDriveNotReady) return "Drive not ready";
  return SystemErrorText(error_number);
}

}  // namespace korvane
