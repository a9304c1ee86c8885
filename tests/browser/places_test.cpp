#include "browser/places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

TEST(LoadShellPlaces, NamesTilesAfterTheirFoldersOrFallsBack) {
  PlacesPanel panel = InitialPlacesPanel();
  LoadShellPlaces(panel, {"/home/user/Pulpit", "", "/home/user/"});
  EXPECT_EQ(panel.tiles[0].caption, "Pulpit");
  EXPECT_EQ(panel.tiles[0].path, "/home/user/Pulpit/");
  EXPECT_EQ(panel.tiles[1].caption, "Moje dokumenty");
  EXPECT_EQ(panel.tiles[1].path, "/home/user/");

  LoadShellPlaces(panel, {"/home/user/Desktop/", "/home/user/Documents", "/home/user/"});
  EXPECT_EQ(panel.tiles[0].caption, "Pulpit");  // a path ending with "/" has no last part
  EXPECT_EQ(panel.tiles[0].path, "/home/user/");
  EXPECT_EQ(panel.tiles[1].caption, "Documents");
  EXPECT_EQ(panel.tiles[1].path, "/home/user/Documents/");
  EXPECT_EQ(panel.tiles[1].picture, TilePicture::kDocuments);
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

TEST_F(GamePlacesTest, NoGameLeavesTileTwoAsItStarted) {
  WriteSystemReg({{"UT2004", "Q:\\\\Nowhere"}});  // no dosdevices link for q:
  const PlacesPanel panel = Loaded();
  EXPECT_EQ(panel.tiles[2].caption, "UT 2004");
  EXPECT_EQ(panel.tiles[2].path, "");
  EXPECT_EQ(panel.tiles[2].picture, TilePicture::kGame2004);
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
