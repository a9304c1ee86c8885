#include "browser/navigation.h"

namespace korvane {

std::optional<HeldFolder> SplitListedFolder(std::string_view folder) {
  if (!folder.ends_with('/')) return std::nullopt;
  std::string_view path = folder.substr(0, folder.size() - 1);
  // An archive's top ends with "//": its row is the archive file.
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == path.size()) return std::nullopt;
  return HeldFolder{path.substr(0, slash + 1), path.substr(slash + 1)};
}

NavigationStep StepTo(std::string_view folder) {
  NavigationStep step;
  step.current_folder = folder;
  if (const std::optional<HeldFolder> held = SplitListedFolder(folder)) {
    step.parent_name = held->name;
    step.parent_path = held->holder;
  }
  return step;
}

NavigationStep GoUp(std::string_view current_folder) {
  const std::optional<HeldFolder> held = SplitListedFolder(current_folder);
  if (!held) return StepTo(current_folder);  // already at the root: nowhere to go
  NavigationStep step = StepTo(held->holder);
  step.came_from = held->name;
  return step;
}

NavigationStep GoDown(std::string_view current_folder, std::string_view name) {
  return StepTo(std::string(current_folder) + std::string(name) + '/');
}

NavigationStep GoDownArchive(std::string_view current_folder, std::string_view name) {
  return StepTo(std::string(current_folder) + std::string(name) + "//");
}

}  // namespace korvane
