#include "browser/places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

TEST(LoadShellPlaces, NamesTilesAfterTheirFoldersAndHidesAMissingOne) {
  PlacesPanel panel = InitialPlacesPanel();
  LoadShellPlaces(panel, {"/home/user/Schreibtisch", "", "/home/user/"});
  EXPECT_EQ(panel.tiles[0].caption, "Schreibtisch");
  EXPECT_EQ(panel.tiles[0].path, "/home/user/Schreibtisch/");
  EXPECT_TRUE(panel.tiles[0].visible);
  EXPECT_FALSE(panel.tiles[1].visible);

  LoadShellPlaces(panel, {"/home/user/Desktop/", "/home/user/Documents", "/home/user/"});
  EXPECT_FALSE(panel.tiles[0].visible);  // a path ending with "/" has no last part
  EXPECT_EQ(panel.tiles[1].caption, "Documents");
  EXPECT_EQ(panel.tiles[1].path, "/home/user/Documents/");
  EXPECT_EQ(panel.tiles[1].picture, TilePicture::kDocuments);
  EXPECT_TRUE(panel.tiles[1].visible);
}

// Hidden tiles leave no gap: the tiles below move up, and the strip makes room for the slots
// in use.
TEST(TileSlots, VisibleTilesStandOneUnderAnother) {
  const struct Case {
    const char* name;
    std::vector<int> hidden;
    int last_tile;
    std::array<int, kPlaceTileCount> slots;
    int last_slot;
  } cases[] = {
      {"all shown", {}, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
      {"no shell folders, no game", {0, 1, 2}, 4, {-1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 1},
      {"no documents", {1}, 3, {0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"nothing shown", {0, 1, 2}, 2, {-1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacesPanel panel;
    for (PlaceTile& tile : panel.tiles) tile.visible = true;
    for (int n : c.hidden) panel.tiles[n].visible = false;
    panel.last_tile = c.last_tile;
    EXPECT_EQ(TileSlots(panel), c.slots);
    EXPECT_EQ(LastSlot(panel), c.last_slot);
  }
}

class GamePlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.MakeFolder("prefix/drive_c/UT2003");
    temp_.MakeFolder("prefix/drive_c/UT2004");
    temp_.MakeFolder("prefix/dosdevices");
    std::filesystem::create_symlink("../drive_c", temp_.path() + "prefix/dosdevices/c:");
    drive_c_ = std::filesystem::canonical(temp_.path() + "prefix/drive_c").string();
  }
  void WriteSystemReg(const std::vector<std::pair<std::string, std::string>>& games) {
    std::string text = "WINE REGISTRY Version 2\n";
    for (const auto& [key, folder] : games) {
      text += "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\" + key +
              "] 1\n\"Folder\"=\"" + folder + "\"\n";
    }
    temp_.WriteFile("prefix/system.reg", text);
  }
  PlacesPanel Loaded() {
    PlacesPanel panel = InitialPlacesPanel();
    LoadShellPlaces(panel, {"/home/user/Desktop", "/home/user/Documents", "/home/user/"});
    LoadGamePlaces(panel, temp_.path() + "prefix");
    return panel;
  }

  TempFolder temp_;
  std::string drive_c_;
};

TEST_F(GamePlacesTest, OneGameTakesTileTwo) {
  WriteSystemReg({{"UT2004", "C:\\\\UT2004"}});
  const PlacesPanel panel = Loaded();
  EXPECT_EQ(panel.tiles[2].caption, "UT 2004");
  EXPECT_EQ(panel.tiles[2].path, drive_c_ + "/UT2004/");
  EXPECT_EQ(panel.tiles[2].picture, TilePicture::kGame2004);
  EXPECT_EQ(panel.tiles[1].caption, "Documents");
}

TEST_F(GamePlacesTest, MoreGamesCountDownOverTheShellTiles) {
  WriteSystemReg({{"UT2004", "C:\\\\UT2004"}, {"UT2003", "C:\\\\UT2003"}});
  const PlacesPanel panel = Loaded();
  EXPECT_EQ(panel.tiles[2].caption, "UT 2003");
  EXPECT_EQ(panel.tiles[2].picture, TilePicture::kGameOther);
  EXPECT_EQ(panel.tiles[2].path, drive_c_ + "/UT2003/");
  EXPECT_EQ(panel.tiles[1].caption, "UT 2004");
  EXPECT_EQ(panel.tiles[1].picture, TilePicture::kGame2004);
  EXPECT_EQ(panel.tiles[0].caption, "Desktop");
}

TEST_F(GamePlacesTest, NoGameHidesTileTwo) {
  WriteSystemReg({{"UT2004", "Q:\\\\Nowhere"}});  // no dosdevices link for q:
  const PlacesPanel panel = Loaded();
  EXPECT_EQ(panel.tiles[2].path, "");
  EXPECT_FALSE(panel.tiles[2].visible);
  EXPECT_TRUE(panel.tiles[1].visible);
}

// The games installed without Wine, in a fake home and a fake root: which tiles they take
// (from tile 2 down) and the folder each opens.
TEST_F(GamePlacesTest, NativeGameFoldersFollowTheRegistryGames) {
  struct Tile {
    std::string caption;
    std::string path;  // below the temporary folder; "" for none
    TilePicture picture;
  };
  const Tile desktop = {"Desktop", "/home/user/Desktop/", TilePicture::kDesktop};
  const Tile documents = {"Documents", "/home/user/Documents/", TilePicture::kDocuments};
  const Tile no_game = {"UT 2004", "", TilePicture::kGame2004};
  const Tile wine_2004 = {"UT 2004", "prefix/drive_c/UT2004/", TilePicture::kGame2004};
  const Tile user_2004 = {"My UT 2004", "home/.ut2004/", TilePicture::kGame2004};
  const Tile local_2004 = {"UT 2004", "root/usr/local/games/ut2004/", TilePicture::kGame2004};
  const Tile opt_2004 = {"UT 2004", "root/opt/ut2004/", TilePicture::kGame2004};
  const Tile user_2003 = {"My UT 2003", "home/.ut2003/", TilePicture::kGameOther};
  const Tile local_2003 = {"UT 2003", "root/usr/local/games/ut2003/", TilePicture::kGameOther};
  const struct Case {
    const char* name;
    std::vector<std::string> folders;  // made below the temporary folder
    bool registry;                     // UT2004 in the prefix, at C:\UT2004
    std::array<Tile, 3> tiles;         // tiles 0, 1 and 2
    std::vector<std::string> files = {};
  } cases[] = {
      {"none", {}, false, {desktop, documents, no_game}},
      {"per-user only", {"home/.ut2004/Maps"}, false, {desktop, documents, user_2004}},
      {"native only",
       {"root/usr/local/games/ut2004/Maps"},
       false,
       {desktop, documents, local_2004}},
      {"in /opt, maps in lower case",
       {"root/opt/ut2004/maps"},
       false,
       {desktop, documents, opt_2004}},
      {"both",
       {"home/.ut2004/Maps", "root/usr/local/games/ut2004/Maps"},
       false,
       {desktop, local_2004, user_2004}},
      {"folders without Maps",
       {"home/.ut2004/System", "root/opt/ut2004/Maps.old", "home/.ut2003"},
       false,
       {desktop, documents, no_game},
       {"root/usr/local/games/ut2004/Maps"}},
      {"registry + native", {"home/.ut2004/Maps"}, true, {desktop, user_2004, wine_2004}},
      {"both games per user",
       {"home/.ut2003/Maps", "home/.ut2004/Maps"},
       false,
       {desktop, user_2003, user_2004}},
      {"more folders than tiles",
       {"home/.ut2004/Maps", "root/usr/local/games/ut2004/Maps", "root/opt/ut2004/Maps",
        "home/.ut2003/Maps", "root/usr/local/games/ut2003/Maps"},
       true,
       {local_2004, user_2004, wine_2004}},
      {"the UT 2003 install",
       {"root/usr/local/games/ut2003/MAPS"},
       false,
       {desktop, documents, local_2003}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    for (const std::string& folder : c.folders) temp.MakeFolder(folder);
    for (const std::string& file : c.files) temp.WriteFile(file, "");
    if (c.registry) {
      WriteSystemReg({{"UT2004", "C:\\\\UT2004"}});
    } else {
      WriteSystemReg({});
    }
    PlacesPanel panel = InitialPlacesPanel();
    LoadShellPlaces(panel, {"/home/user/Desktop", "/home/user/Documents", "/home/user/"});
    LoadGamePlaces(panel, temp_.path() + "prefix", {temp.path() + "home", temp.path() + "root"});
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE("tile " + std::to_string(t));
      const Tile& want = c.tiles[t];
      std::string path = want.path;
      if (path.starts_with("prefix/")) {
        path = drive_c_ + path.substr(std::string("prefix/drive_c").size());
      } else if (!path.empty() && !path.starts_with('/')) {
        path = temp.path() + path;
      }
      EXPECT_EQ(panel.tiles[t].caption, want.caption);
      EXPECT_EQ(panel.tiles[t].path, path);
      EXPECT_EQ(panel.tiles[t].picture, want.picture);
      EXPECT_EQ(panel.tiles[t].visible, !path.empty());
    }
  }
}

// A native folder that a registry game or an earlier folder already opens gets no second tile.
TEST_F(GamePlacesTest, AFolderReachedTwiceTakesOneTile) {
  temp_.MakeFolder("root/usr/local/games/ut2004/Maps");
  temp_.MakeFolder("root/opt");
  std::filesystem::create_symlink("../usr/local/games/ut2004", temp_.path() + "root/opt/ut2004");
  temp_.MakeFolder("prefix/drive_c/UT2003/Maps");
  std::filesystem::create_symlink(drive_c_ + "/UT2003",
                                  temp_.path() + "root/usr/local/games/ut2003");
  WriteSystemReg({{"UT2003", "C:\\\\UT2003"}});
  PlacesPanel panel = InitialPlacesPanel();
  LoadShellPlaces(panel, {"/home/user/Desktop", "/home/user/Documents", "/home/user/"});
  LoadGamePlaces(panel, temp_.path() + "prefix", {"", temp_.path() + "root"});
  EXPECT_EQ(panel.tiles[2].caption, "UT 2003");
  EXPECT_EQ(panel.tiles[2].path, drive_c_ + "/UT2003/");
  EXPECT_EQ(panel.tiles[1].caption, "UT 2004");
  EXPECT_EQ(panel.tiles[1].path, temp_.path() + "root/usr/local/games/ut2004/");
  EXPECT_EQ(panel.tiles[0].caption, "Desktop");
}

// Steam, Proton, OldUnreal and other Wine prefixes, in a fake home: the folders found, in
// order, as "caption: path below the temporary folder".
TEST(FindGameFolders, FindsSteamProtonOldUnrealAndOtherPrefixes) {
  const std::string proton = "home/.steam/steam/steamapps/compatdata/13230/pfx/";
  const std::string steam_common = "home/.steam/steam/steamapps/common/Unreal Tournament 2004/";
  const struct Case {
    const char* name;
    std::vector<std::string> folders;     // made below the temporary folder
    std::vector<std::string> registries;  // prefixes (below it) whose registry names C:\UT2004
    std::vector<std::string> found;
    std::vector<std::pair<std::string, std::string>> links = {};  // link, target
  } cases[] = {
      {"Steam's install", {steam_common + "Maps"}, {}, {"UT 2004 Steam: " + steam_common}},
      {"Steam's library reached by its other path",
       {"home/.local/share/Steam/steamapps/common/Unreal Tournament 2004/Maps"},
       {},
       {"UT 2004 Steam: home/.local/share/Steam/steamapps/common/Unreal Tournament 2004/"}},
      {"the same library through Steam's link, once",
       {"home/.local/share/Steam/steamapps/common/Unreal Tournament 2004/Maps", "home/.steam"},
       {},
       {"UT 2004 Steam: " + steam_common},
       {{"home/.steam/steam", "../.local/share/Steam"}}},
      {"OldUnreal's folder",
       {"home/.local/share/OldUnreal/UT2004/Maps"},
       {},
       {"OldUnreal UT 2004: home/.local/share/OldUnreal/UT2004/"}},
      {"Proton's prefix, by its registry",
       {proton + "drive_c/UT2004/Maps"},
       {proton},
       {"UT 2004: " + proton + "drive_c/UT2004/"}},
      {"Proton's prefix without registry keys",
       {proton + "drive_c/UT2004/Maps"},
       {},
       {"UT 2004: " + proton + "drive_c/UT2004/"}},
      {"Steam for Windows in ~/.wine",
       {"home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Unreal Tournament "
        "2004/Maps"},
       {},
       {"UT 2004 Steam: home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/"
        "Unreal Tournament 2004/"}},
      {"the prefix in use (Lutris's), then ~/.wine",
       {"lutris/drive_c/UT2004/Maps", "home/.wine/drive_c/UT2003/Maps"},
       {"lutris/"},
       {"UT 2004: lutris/drive_c/UT2004/", "UT 2003: home/.wine/drive_c/UT2003/"}},
      {"a prefix folder without Maps is no game", {proton + "drive_c/UT2004"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    for (const std::string& prefix : {std::string("lutris/"), std::string("home/.wine/"), proton}) {
      if (c.name == std::string("the same library through Steam's link, once") &&
          prefix == proton) {
        continue;  // .steam/steam is the link there
      }
      temp.MakeFolder(prefix + "dosdevices");
      std::filesystem::create_symlink("../drive_c", temp.path() + prefix + "dosdevices/c:");
    }
    for (const std::string& folder : c.folders) temp.MakeFolder(folder);
    for (const auto& [link, target] : c.links) {
      std::filesystem::create_symlink(target, temp.path() + link);
    }
    for (const std::string& prefix : c.registries) {
      temp.WriteFile(prefix + "system.reg",
                     "WINE REGISTRY Version 2\n"
                     "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1\n"
                     "\"Folder\"=\"C:\\\\UT2004\"\n");
    }
    std::vector<std::string> found;
    for (const GameFolder& game :
         FindGameFolders(temp.path() + "lutris", {temp.path() + "home", ""})) {
      std::string path = game.folder;
      // A registry game's folder comes through the prefix's links, resolved.
      const std::string canonical_temp = std::filesystem::canonical(temp.path()).string() + "/";
      if (path.starts_with(canonical_temp)) path.erase(0, canonical_temp.size());
      if (path.starts_with(temp.path())) path.erase(0, temp.path().size());
      found.push_back(std::string(game.caption) + ": " + path);
    }
    EXPECT_EQ(found, c.found);
  }
}

std::vector<DriveEntry> Drives(int count, int type = kDriveFixed) {
  std::vector<DriveEntry> drives;
  for (int k = 0; k < count; ++k) {
    const std::string root = "/mnt/d" + std::to_string(k);
    drives.push_back({root, root + "/", type});
  }
  return drives;
}

TEST(LoadDrivePlaces, DrivesTakeTheTilesFromThreeOn) {
  PlacesPanel panel = InitialPlacesPanel();
  EXPECT_EQ(panel.last_tile, 2);
  LoadDrivePlaces(panel,
                  {{"/", "/", kDriveFixed}, {"/media/cdrom UT2004", "/media/cdrom/", kDriveCdRom}});
  EXPECT_EQ(panel.tiles[3].caption, "/");
  EXPECT_EQ(panel.tiles[3].path, "/");
  EXPECT_EQ(panel.tiles[3].picture, TilePicture::kDriveFixed);
  EXPECT_TRUE(panel.tiles[3].visible);
  EXPECT_EQ(panel.tiles[4].caption, "/media/cdrom UT2004");
  EXPECT_EQ(panel.tiles[4].picture, TilePicture::kDriveCdRom);
  EXPECT_FALSE(panel.tiles[5].visible);
  EXPECT_EQ(panel.last_tile, 4);
}

TEST(LoadDrivePlaces, NoDriveLeavesTheGameTileLast) {
  PlacesPanel panel = InitialPlacesPanel();
  LoadDrivePlaces(panel, {});
  EXPECT_EQ(panel.last_tile, 2);
  EXPECT_FALSE(panel.tiles[3].visible);
}

TEST(LoadDrivePlaces, EightDrivesFillEveryTile) {
  PlacesPanel panel = InitialPlacesPanel();
  LoadDrivePlaces(panel, Drives(8));
  EXPECT_TRUE(panel.tiles[10].visible);
  EXPECT_EQ(panel.last_tile, 10);
}

TEST(LoadDrivePlaces, DrivesBeyondTheTilesGetNone) {
  PlacesPanel panel = InitialPlacesPanel();
  std::vector<DriveEntry> drives = Drives(12);
  LoadDrivePlaces(panel, drives);
  EXPECT_EQ(panel.tiles[10].caption, drives[7].text);
  EXPECT_EQ(panel.last_tile, 10);
}

TEST(DrivePicture, CoversEveryTypeAndFallsBackToAFixedDisk) {
  const struct {
    int type;
    TilePicture picture;
  } cases[] = {
      {kDriveNoRootFolder, TilePicture::kDriveNoRootFolder},
      {kDriveRemovable, TilePicture::kDriveRemovable},
      {kDriveFixed, TilePicture::kDriveFixed},
      {kDriveRemote, TilePicture::kDriveRemote},
      {kDriveCdRom, TilePicture::kDriveCdRom},
      {kDriveRamDisk, TilePicture::kDriveRamDisk},
      {kDriveUnknown, TilePicture::kDriveFixed},
      {99, TilePicture::kDriveFixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("drive type " + std::to_string(c.type));
    EXPECT_EQ(DrivePicture(c.type), c.picture);
  }
}

}  // namespace
}  // namespace korvane
