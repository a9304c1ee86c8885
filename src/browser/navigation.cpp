#include "browser/navigation.h"

#include <algorithm>

#include "browser/path_text.h"

namespace korvane {

namespace {

std::string_view WithoutLast(std::string_view text, std::size_t count) {
  return text.substr(0, text.size() - std::min(count, text.size()));
}

}  // namespace

NavigationStep GoUp(std::string_view current_folder) {
  NavigationStep step;
  const std::string_view h = WithoutLast(current_folder, 1);
  const std::string_view parent = WithoutLast(h, LastPathComponent(h).size());
  if (!parent.ends_with('/')) {  // already at the root: nowhere to go
    step.current_folder = current_folder;
    return step;
  }
  step.current_folder = parent;
  const std::string_view h3 = WithoutLast(parent, 1);
  step.parent_name = LastPathComponent(h3);
  if (!step.parent_name.empty()) {
    step.parent_path = WithoutLast(h3, step.parent_name.size());
  }
  return step;
}

NavigationStep GoDown(std::string_view current_folder, std::string_view name) {
  NavigationStep step;
  step.current_folder = std::string(current_folder) + std::string(name) + '/';
  step.parent_name = name;
  step.parent_path = current_folder;
  return step;
}

}  // namespace korvane
