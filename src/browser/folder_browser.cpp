#include "browser/folder_browser.h"

namespace korvane {

std::optional<std::string> FolderBrowser::ArchiveNeeded(const std::string& folder) const {
  const std::optional<ArchiveLocation> location = LocateInArchive(folder);
  if (!location || ArchiveOf(location) != nullptr) return std::nullopt;
  return location->archive_file;
}

void FolderBrowser::ProvideArchive(std::shared_ptr<const ArchiveListing> listing) {
  archive_ = std::move(listing);
}

const ArchiveListing* FolderBrowser::ArchiveOf(
    const std::optional<ArchiveLocation>& location) const {
  if (!location || !archive_ || archive_->archive_file != location->archive_file) return nullptr;
  return archive_.get();
}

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

std::optional<NavigationStep> FolderBrowser::StepFor(const std::string& name, int icon) const {
  if (icon == kIconParent) return GoUp(current_folder_);
  if (icon >= kIconFolder && icon <= kIconRecycled) return GoDown(current_folder_, name);
  if (icon == kIconArchive) return GoDownArchive(current_folder_, name);
  return std::nullopt;
}

std::optional<std::string> FolderBrowser::NavigationTarget(const std::string& name,
                                                           int icon) const {
  const std::optional<NavigationStep> step = StepFor(name, icon);
  if (!step) return std::nullopt;
  return step->current_folder;
}

std::optional<NavigationStep> FolderBrowser::Navigate(const std::string& name, int icon) {
  std::optional<NavigationStep> step = StepFor(name, icon);
  if (step) Enter(*step);
  return step;
}

void FolderBrowser::ListFolder(const std::string& path) { Enter(StepTo(path)); }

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
  ListMapsOfCurrentFolder();
}

void FolderBrowser::ListFoldersAndMaps() {
  const std::optional<ArchiveLocation> location = LocateInArchive(current_folder_);
  if (!location) {
    lister_.ListFolders(current_folder_, kFolderListingMask);
  } else if (const ArchiveListing* listing = ArchiveOf(location)) {
    lister_.ListArchiveFolders(*listing, location->inner);
  }
  ListMapsOfCurrentFolder();
}

void FolderBrowser::ListMapsOfCurrentFolder() {
  const std::optional<ArchiveLocation> location = LocateInArchive(current_folder_);
  if (!location) {
    lister_.ListMaps(current_folder_, kMapListingMask, game_filter_);
  } else if (const ArchiveListing* listing = ArchiveOf(location)) {
    lister_.ListArchiveMaps(*listing, location->inner, game_filter_);
  }
}

}  // namespace korvane
