#pragma once

#include <QString>
#include <array>

namespace korvane {

// What the map view, the slideshow, the places panel and the list share while the window lives.
// The folder being listed and the game filter belong to the window's FolderBrowser.
struct ViewerState {
  bool SlideshowActive = false;      // a slideshow may run; a cross-fade stops when it is false
  bool CrossfadeAvailable = false;   // the cross-fade library was found at start-up
  int CurrentPicture = 0;            // 1-based entry of the picture list shown; 0 none
  int PictureCount = 0;              // entries in the picture list
  std::array<QString, 4> InfoLines;  // map name, author, game, music of the last info file read
  int DriveCount = 0;                // entries of the drive list
};

}  // namespace korvane
