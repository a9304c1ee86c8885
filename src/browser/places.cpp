#include "browser/places.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "browser/path_text.h"
#include "platform/case_insensitive_files.h"
#include "platform/folder_path.h"
#include "platform/shell_folders.h"
#include "platform/wine_registry.h"

namespace korvane {

namespace {

void SetShellTile(PlaceTile& tile, const std::string& folder, const char* fallback_caption,
                  const std::string& fallback_folder) {
  const std::string name = LastPathComponent(folder);
  tile.visible = !name.empty();
  if (name.empty()) {
    tile.caption = fallback_caption;
    tile.path = fallback_folder;
  } else {
    tile.caption = name;
    tile.path = FolderPath(folder);
  }
}

}  // namespace

PlacesPanel InitialPlacesPanel() {
  PlacesPanel panel;
  panel.tiles[0] = {"Pulpit", "", TilePicture::kDesktop, true};
  panel.tiles[1] = {"Moje dokumenty", "", TilePicture::kDocuments, true};
  panel.tiles[2] = {"UT 2004", "", TilePicture::kGame2004, true};
  return panel;
}

ShellPlaces CurrentShellPlaces() {
  return {ShellFolder("Desktop"), ShellFolder("Personal"), FolderPath(HomeFolder())};
}

void LoadShellPlaces(PlacesPanel& panel, const ShellPlaces& places) {
  SetShellTile(panel.tiles[0], places.desktop, "Pulpit", places.fallback_folder);
  SetShellTile(panel.tiles[1], places.personal, "Moje dokumenty", places.fallback_folder);
}

void LoadGamePlaces(PlacesPanel& panel, const std::string& wine_prefix,
                    const NativeGameRoots& native) {
  LoadGamePlaces(panel, FindGameFolders(wine_prefix, native));
}

void LoadGamePlaces(PlacesPanel& panel, const std::vector<GameFolder>& games) {
  int next = kFirstDriveTile - 1;
  panel.tiles[next].visible = !games.empty();
  for (const GameFolder& game : games) {
    if (next < 0) return;
    PlaceTile& tile = panel.tiles[next--];
    tile.caption = game.caption;
    tile.path = game.folder;
    tile.picture = game.picture;
    tile.visible = true;
  }
}

void LoadDrivePlaces(PlacesPanel& panel, const std::vector<DriveEntry>& drives) {
  int n = kFirstDriveTile - 1;
  for (const DriveEntry& drive : drives) {
    if (n + 1 >= kPlaceTileCount) break;
    n += 1;
    panel.last_tile = n;
    panel.tiles[n] = {drive.text, drive.root, DrivePicture(drive.type), true};
  }
}

std::array<int, kPlaceTileCount> TileSlots(const PlacesPanel& panel) {
  std::array<int, kPlaceTileCount> slots{};
  int next = 0;
  for (int n = 0; n < kPlaceTileCount; ++n) slots[n] = panel.tiles[n].visible ? next++ : -1;
  return slots;
}

int LastSlot(const PlacesPanel& panel) {
  const std::array<int, kPlaceTileCount> slots = TileSlots(panel);
  int last = -1;
  for (int n = 0; n <= std::min(panel.last_tile, kPlaceTileCount - 1); ++n)
    last = std::max(last, slots[n]);
  return last;
}

TilePicture DrivePicture(int drive_type) {
  switch (drive_type) {
    case kDriveNoRootFolder:
      return TilePicture::kDriveNoRootFolder;
    case kDriveRemovable:
      return TilePicture::kDriveRemovable;
    case kDriveRemote:
      return TilePicture::kDriveRemote;
    case kDriveCdRom:
      return TilePicture::kDriveCdRom;
    case kDriveRamDisk:
      return TilePicture::kDriveRamDisk;
    default:  // fixed, and a type that cannot be told
      return TilePicture::kDriveFixed;
  }
}

}  // namespace korvane
