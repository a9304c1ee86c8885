#pragma once

#include <string>

#include "platform/failure.h"

namespace korvane {

// Done when `folder` is private to this user: a folder itself (not a link to one), owned by
// the user, that no group member or other user may enter, read or write. Otherwise why not,
// in words for the user.
Status CheckPrivate(const std::string& folder);

// The folder for the window's lock and hand-off socket, where no other user can plant a file,
// ending with "/": `runtime_folder` (the session's runtime folder, may be empty) when it is
// private, else "korvane-UID" in `temp_folder`, made private when missing. A folder of that
// name that is not private is left as it is and refused.
Result<std::string> PrivateRuntimeFolder(const std::string& runtime_folder,
                                         const std::string& temp_folder);

}  // namespace korvane
