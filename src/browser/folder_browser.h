#pragma once

#include <string>

#include "browser/folder_lister.h"
#include "browser/game_filters.h"
#include "browser/navigation.h"
#include "browser/row_sink.h"
#include "platform/progress_observer.h"

namespace korvane {

// The browsing state of the window without its widgets: the folder being listed, the
// game filter, and the listings a tile click, a double-click or a filter choice makes.
// The window keeps the mouse pointer, the selection, borders and check marks itself.
class FolderBrowser {
 public:
  explicit FolderBrowser(RowSink& sink, ProgressObserver& observer = SilentObserver())
      : sink_(sink), observer_(observer), lister_(sink) {}

  const std::string& CurrentFolder() const { return current_folder_; }
  const std::string& GameFilter() const { return game_filter_; }

  // A full listing of the current folder, without a parent row (start-up).
  void ListCurrentFolder();

  // The listing part of a place tile click: clears the list, lets pending events run,
  // then lists `path` (ending with "/") without a parent row.
  void ListPlace(const std::string& path);

  // A listing of the folder `path` (ending with "/") as navigation would reach it: with its
  // parent row unless it is the root.
  void ListFolder(const std::string& path);

  // A double-click on a row with this text and icon: the parent row (icon 1) goes up,
  // a folder row (2 to 5) goes down. False, doing nothing, for any other row.
  bool Navigate(const std::string& name, int icon);

  // The game filter for later listings: a prefix of kGameFilters, or any pattern text.
  void SetGameFilter(const std::string& filter) { game_filter_ = filter; }

  // Sets the game filter and lists the packages of the current folder again; the parent
  // and folder rows stay.
  void ChooseFilter(const std::string& filter);

 private:
  void ListFoldersAndMaps();
  void Enter(const NavigationStep& step);

  RowSink& sink_;
  ProgressObserver& observer_;
  FolderLister lister_;
  std::string current_folder_ = "/";
  std::string game_filter_ = std::string(kAllGames);
};

}  // namespace korvane
