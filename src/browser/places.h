#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/drive_list.h"

namespace korvane {

// What a place tile shows; the window draws one picture for each.
enum class TilePicture {
  kDesktop,
  kDocuments,
  kGame2004,   // the game's logo on a blue ground (list icon 6)
  kGameOther,  // the game's logo on a dark ground (list icon 7)
  kDriveNoRootFolder,
  kDriveRemovable,
  kDriveFixed,
  kDriveRemote,
  kDriveCdRom,
  kDriveRamDisk,
};

struct PlaceTile {
  std::string caption;
  std::string path;  // the folder the tile lists, ending with "/"; empty for none
  TilePicture picture = TilePicture::kDriveFixed;
  bool visible = false;
};

constexpr int kPlaceTileCount = 11;
constexpr int kFirstDriveTile = 3;

// The tiles of the places panel, in order from the top.
struct PlacesPanel {
  std::array<PlaceTile, kPlaceTileCount> tiles;
  // The last tile in use: the panel makes room for tiles 0 to last_tile.
  int last_tile = kFirstDriveTile - 1;
};

// The panel before filling: desktop, documents and one game tile, no drive tiles.
PlacesPanel InitialPlacesPanel();

// The shell folders the first two tiles stand for (paths without a trailing "/"), and
// the folder either tile opens when its own is missing.
struct ShellPlaces {
  std::string desktop;
  std::string personal;
  std::string fallback_folder;  // ends with "/"
};

// The user's desktop and documents folders, the home folder as the fallback.
ShellPlaces CurrentShellPlaces();

// Tiles 0 and 1: named after the last component of their folder (the user's own name for it,
// in the user's language). A tile whose folder is missing or ends with "/" is hidden: a tile
// must open what it names.
void LoadShellPlaces(PlacesPanel& panel, const ShellPlaces& places);

// Where games installed without Wine are looked for. Either may be empty: nothing is looked
// for there.
struct NativeGameRoots {
  std::string home;  // holds the per-user folders .ut2004 and .ut2003
  std::string root;  // holds usr/local/games/ut2004, opt/ut2004 and usr/local/games/ut2003
};

// The user's home folder and the file system's root.
NativeGameRoots CurrentNativeGameRoots();

// A game folder the panel knows.
struct GameFolder {
  std::string folder;  // ending with "/"
  const char* caption;
  TilePicture picture;
};

// Every game folder, in order: first those of the Wine prefix in use, then of the prefixes
// ~/.wine and Proton's for the Steam app 13230 (~/.steam/steam/steamapps/compatdata/13230/pfx,
// or under ~/.local/share/Steam), each prefix once: the games its registry names, in the order
// UT2003, UT2004 Demo, UT2004 (a game whose folder has no native path is left out), then its
// drive_c/UT2004, Steam for Windows' UT2004 and drive_c/UT2003; then the native folders
// ~/.ut2004, /usr/local/games/ut2004, /opt/ut2004, Steam's (~/.steam/steam/steamapps/common/
// Unreal Tournament 2004 or under ~/.local/share/Steam), OldUnreal's
// ~/.local/share/OldUnreal/UT2004, ~/.ut2003 and /usr/local/games/ut2003. A folder not named
// by a registry must hold a Maps folder (any letter case); no folder is listed twice.
std::vector<GameFolder> FindGameFolders(const std::string& wine_prefix,
                                        const NativeGameRoots& native = {});

// One tile per game folder of FindGameFolders, counting down from tile 2 while tiles last.
// A tile opens the game's folder; with no game found, tile 2 is hidden.
void LoadGamePlaces(PlacesPanel& panel, const std::string& wine_prefix,
                    const NativeGameRoots& native = {});
// The same for games already found.
void LoadGamePlaces(PlacesPanel& panel, const std::vector<GameFolder>& games);

// Tiles 3 to 10 for the drives in order (later drives get no tile); the last one filled
// becomes the last tile in use.
void LoadDrivePlaces(PlacesPanel& panel, const std::vector<DriveEntry>& drives);

// Where each tile stands, counted in tile places from the top: visible tiles one under another
// with no gap for a hidden one; -1 for a hidden tile.
std::array<int, kPlaceTileCount> TileSlots(const PlacesPanel& panel);

// The lowest slot in use among tiles 0 to last_tile; -1 when none of them is visible.
int LastSlot(const PlacesPanel& panel);

// The picture of a drive type; an unknown type shows as a fixed disk.
TilePicture DrivePicture(int drive_type);

}  // namespace korvane
