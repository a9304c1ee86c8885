#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Where a double-click on the parent row or a folder row leads, and the parent row the new
// listing starts with (none when parent_path is empty: the root has no parent).
//
// A folder inside an archive is written with "//" after the archive: "/dl/pack.zip//" is its
// top, "/dl/pack.zip//Maps/" a folder in it, "/dl/pack.zip//inner.zip//Maps/" one in an
// archive inside it.
struct NavigationStep {
  std::string current_folder;
  std::string parent_name;  // the row's text: the name of the folder now listed
  std::string parent_path;  // its "Size" cell: the folder that holds it, ending with "/"
  std::string came_from;    // going up: the row of the folder (or archive) just left

  bool HasParentRow() const { return !parent_path.empty(); }
};

// A listed folder (ending with "/") as the folder that holds it and its row's name there;
// nothing for the root. "/dl/pack.zip//" is held by "/dl/" as "pack.zip".
struct HeldFolder {
  std::string_view holder;
  std::string_view name;
};
std::optional<HeldFolder> SplitListedFolder(std::string_view folder);

// The step that lists `folder` (ending with "/"), with the parent row that names it.
NavigationStep StepTo(std::string_view folder);

// One level up from `current_folder` (a path ending with "/"); the root stays the root.
NavigationStep GoUp(std::string_view current_folder);

// Into the folder `name` of `current_folder`.
NavigationStep GoDown(std::string_view current_folder, std::string_view name);

// Into the archive `name` of `current_folder`: its top, "<current_folder><name>//".
NavigationStep GoDownArchive(std::string_view current_folder, std::string_view name);

}  // namespace korvane
