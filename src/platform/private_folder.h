#pragma once

#include <string>

namespace korvane {

// Empty when `folder` is private to this user: a folder itself (not a link to one), owned by
// the user, that no group member or other user may enter, read or write. Otherwise why not,
// in words for the user.
std::string WhyNotPrivate(const std::string& folder);

struct RuntimeFolder {
  std::string path;   // ends with "/"; empty when there is none to use
  std::string error;  // why not, when empty
};

// The folder for the window's lock and hand-off socket, where no other user can plant a file:
// `runtime_folder` (the session's runtime folder, may be empty) when it is private, else
// "korvane-UID" in `temp_folder`, made private when missing. A folder of that name that is
// not private is left as it is and refused.
RuntimeFolder PrivateRuntimeFolder(const std::string& runtime_folder,
                                   const std::string& temp_folder);

}  // namespace korvane
