#include "browser/folder_browser.h"

#include "platform/folder_path.h"

namespace korvane {

void FolderBrowser::ListCurrentFolder() {
  lister_.ClearListing();
  ListFoldersAndMaps();
}

void FolderBrowser::ListPlace(const std::string& path) {
  lister_.ClearListing();
  observer_.ProcessEvents();
  current_folder_ = path;
  // A game tile with no game behind it has no folder: its list stays empty, with no error box
  // (an empty path would otherwise name the process's working folder).
  if (!path.empty()) ListFoldersAndMaps();
}

bool FolderBrowser::Navigate(const std::string& name, int icon) {
  NavigationStep step;
  if (icon == kIconParent) {
    step = GoUp(current_folder_);
  } else if (icon >= kIconFolder && icon <= kIconRecycled) {
    step = GoDown(current_folder_, name);
  } else {
    return false;
  }
  Enter(step);
  return true;
}

void FolderBrowser::ListFolder(const std::string& path) {
  if (path == "/") {
    NavigationStep root;
    root.current_folder = path;
    Enter(root);
    return;
  }
  const FolderAndName split = SplitPath(std::string_view(path).substr(0, path.size() - 1));
  Enter(GoDown(split.folder, split.name));
}

void FolderBrowser::Enter(const NavigationStep& step) {
  lister_.ClearListing();
  if (step.HasParentRow()) {
    // The list was just cleared, so the parent row comes first; its size column shows the
    // folder that holds it.
    sink_.AppendRow(ListingRow{.Name = step.parent_name,
                               .Type = "",
                               .Size = step.parent_path,
                               .Date = "",
                               .Icon = kIconParent});
  }
  current_folder_ = step.current_folder;
  observer_.ProcessEvents();
  ListFoldersAndMaps();
}

void FolderBrowser::ChooseFilter(const std::string& filter) {
  SetGameFilter(filter);
  lister_.RemoveMapRows();
  lister_.ListMaps(current_folder_, kMapListingMask, game_filter_);
}

void FolderBrowser::ListFoldersAndMaps() {
  lister_.ListFolders(current_folder_, kFolderListingMask);
  lister_.ListMaps(current_folder_, kMapListingMask, game_filter_);
}

}  // namespace korvane
