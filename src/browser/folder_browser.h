#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browser/archive_listing.h"
#include "browser/archive_path.h"
#include "browser/folder_lister.h"
#include "browser/game_filters.h"
#include "browser/navigation.h"
#include "browser/row_sink.h"
#include "platform/progress_observer.h"

namespace korvane {

// The browsing state of the window without its widgets: the folder being listed, the
// game filter, and the listings a tile click, a double-click or a filter choice makes.
// The window keeps the mouse pointer, the selection, borders and check marks itself.
//
// A folder inside an archive ("/dl/pack.zip//Maps/", see NavigationStep) is listed from the
// archive's listing, read apart (ReadArchiveListing, on any thread) and handed over with
// ProvideArchive before the folder is listed; ArchiveNeeded tells when one is needed. The
// last listing is kept, so moving between the folders of one archive reads nothing again.
class FolderBrowser {
 public:
  explicit FolderBrowser(RowSink& sink, ProgressObserver& observer = SilentObserver())
      : sink_(sink), observer_(observer), lister_(sink) {}

  const std::string& CurrentFolder() const { return current_folder_; }
  const std::string& GameFilter() const { return game_filter_; }

  // The archive file whose listing `folder` needs and the browser does not hold; nothing for a
  // folder on disk or one of the archive held.
  std::optional<std::string> ArchiveNeeded(const std::string& folder) const;
  // Keeps `listing` for the folders of its archive (replacing the one held).
  void ProvideArchive(std::shared_ptr<const ArchiveListing> listing);
  // The archive listing held; null when none.
  const ArchiveListing* HeldArchive() const { return archive_.get(); }

  // The folder a double-click on a row with this text and icon would list; nothing for a row
  // that is not entered.
  std::optional<std::string> NavigationTarget(const std::string& name, int icon) const;

  // A full listing of the current folder, without a parent row (start-up).
  void ListCurrentFolder();

  // The listing part of a place tile click: clears the list, lets pending events run,
  // then lists `path` (ending with "/") without a parent row.
  void ListPlace(const std::string& path);

  // A listing of the folder `path` (ending with "/") as navigation would reach it: with its
  // parent row unless it is the root. A folder of an archive whose listing is not held shows
  // its parent row alone.
  void ListFolder(const std::string& path);

  // A double-click on a row with this text and icon: the parent row (icon 1) goes up,
  // a folder row (2 to 5) or an archive row (8) goes down. Nothing, doing nothing, for any
  // other row. Going up, the step's came_from names the row left, for the window to select.
  std::optional<NavigationStep> Navigate(const std::string& name, int icon);

  // The game filter for later listings: a prefix of kGameFilters, or any pattern text.
  void SetGameFilter(const std::string& filter) { game_filter_ = filter; }

  // Sets the game filter and lists the packages of the current folder again; the parent
  // and folder rows stay.
  void ChooseFilter(const std::string& filter);

 private:
  void ListFoldersAndMaps();
  void ListMapsOfCurrentFolder();
  std::optional<NavigationStep> StepFor(const std::string& name, int icon) const;
  void Enter(const NavigationStep& step);
  // The held listing of the archive `location` lies in; null when it is on disk or its
  // archive is not held.
  const ArchiveListing* ArchiveOf(const std::optional<ArchiveLocation>& location) const;

  RowSink& sink_;
  ProgressObserver& observer_;
  FolderLister lister_;
  std::string current_folder_ = "/";
  std::string game_filter_ = std::string(kAllGames);
  std::shared_ptr<const ArchiveListing> archive_;
};

}  // namespace korvane
