#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/places.h"
#include "platform/drive_list.h"
#include "viewer/form1.h"
#include "viewer/startup_picture.h"

namespace korvane {

// Where the place tiles come from.
struct PlacesSource {
  ShellPlaces shell;
  std::string wine_prefix;
  NativeGameRoots native_games;  // none looked for unless given
  std::vector<DriveEntry> drives;
};

// This machine's desktop and documents folders, Wine prefix, native game folders and drives.
PlacesSource SystemPlaces();

struct StartupOptions {
  // The program's own folder: it holds the cache folder and the cross-fade library.
  QString program_folder;
  // Starts the conversion service; false shows the device message and start-up goes on.
  std::function<bool()> start_conversion;
  // The places to show; this machine's when none are given.
  std::optional<PlacesSource> places;
  // An absolute path to list in place of the root: a folder, or a file whose folder is listed
  // and whose row is opened once the window shows. Empty, or naming nothing: the root.
  std::string start_path;
  // Picks the start-up picture and the logo's place; seeded from the clock when not given.
  RandomSource random;
};

// Brings the window up: the conversion service, the cross-fade library, the caption and viewer
// state, the places, the list's columns, the listing of the root folder, the cache folder and
// its screenshots, the start-up picture, the window and the splash on its timer; then the
// start path's row.
void StartUp(Form1& form, const StartupOptions& options);

}  // namespace korvane
