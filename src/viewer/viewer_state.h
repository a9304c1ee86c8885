#pragma once

#include <QString>
#include <array>

namespace korvane {

// What the map view, the places panel and the list share while the window lives.
// The folder being listed and the game filter belong to the window's FolderBrowser.
struct ViewerState {
  bool CrossfadeAvailable = false;   // the cross-fade library was found at start-up
  std::array<QString, 4> InfoLines;  // map name, author, game, music of the last info file read
  int DriveCount = 0;                // entries of the drive list
};

}  // namespace korvane
