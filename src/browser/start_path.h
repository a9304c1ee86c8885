#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// What the window opens for a path given at start: a folder to list and, for a file, the name
// of the row to open in it.
struct StartTarget {
  std::string folder;  // ends with "/"
  std::string map;     // empty for a folder
};

// `argument` as an absolute path: a relative one is taken from `current_folder`; "." and ".."
// are resolved in the text, as a shell does. Empty when a relative argument has no current
// folder to start from.
std::string AbsolutePath(std::string_view argument, std::string_view current_folder);

// The target of an absolute path: a folder (links followed) lists itself, anything else that
// exists is a row of its folder. Nothing when the path names nothing or is not absolute.
std::optional<StartTarget> StartTargetOf(const std::string& absolute_path);

}  // namespace korvane
