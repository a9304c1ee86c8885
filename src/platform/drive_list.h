#pragma once

#include <string>
#include <vector>

namespace korvane {

// Drive type codes as the places panel picks pictures by them.
constexpr int kDriveUnknown = 0;
constexpr int kDriveNoRootFolder = 1;
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
constexpr int kDriveRemote = 4;
constexpr int kDriveCdRom = 5;
constexpr int kDriveRamDisk = 6;

// A mounted volume as the system reports it.
struct MountEntry {
  std::string root;  // mount point, as reported (with or without a trailing "/")
  std::string file_system_type;
  std::string device;
  std::string label;
  bool root_is_folder = true;  // false when the mount point is missing or not a folder
  bool root_is_file = false;   // a single file bound over another (not a drive)
  bool removable = false;      // the device says its medium can be removed (real volumes only)
};

// One entry of the drive list.
struct DriveEntry {
  std::string text;  // the root, then a space and the volume label when there is one
  std::string root;  // the mount point ending with "/"
  int type = kDriveUnknown;
};

// The drive type of a volume: by its file system first, then by where it is mounted.
int DriveTypeOf(const MountEntry& mount);

// False for what is no drive: kernel, device, control-group and single-file mounts, snap
// images. Needs the root, the file system type and root_is_file only.
bool IsRealVolume(const MountEntry& mount);

// The drive list from the mounted volumes: real volumes only, one entry per root, by root
// path.
std::vector<DriveEntry> DrivesFromMounts(const std::vector<MountEntry>& mounts);

// The volumes mounted on this machine, root folder included.
std::vector<MountEntry> MountedVolumes();

// DrivesFromMounts(MountedVolumes()).
std::vector<DriveEntry> DriveList();

}  // namespace korvane
