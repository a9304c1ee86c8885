#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Where a double-click on the parent row or a folder row leads, and the parent row the new
// listing starts with (none when parent_path is empty: the root has no parent).
struct NavigationStep {
  std::string current_folder;
  std::string parent_name;  // the row's text: the name of the folder now listed
  std::string parent_path;  // its "Size" cell: the folder that holds it, ending with "/"

  bool HasParentRow() const { return !parent_path.empty(); }
};

// One level up from `current_folder` (a path ending with "/"); the root stays the root.
NavigationStep GoUp(std::string_view current_folder);

// Into the folder `name` of `current_folder`.
NavigationStep GoDown(std::string_view current_folder, std::string_view name);

}  // namespace korvane
