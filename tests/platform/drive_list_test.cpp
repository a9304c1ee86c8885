/*
 * Tests for the drive list built from mount entries. DriveTypeOf classifies one mount by its file
 * system type, then by its place and flags. DrivesFromMounts filters a mount table down to real
 * volumes sorted by root, with display text and a root ending in a slash. The last test runs
 * DriveList on the machine itself.
 */
#include "platform/drive_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// The device defaults to an ordinary disk, so only the root and the type decide each case.
MountEntry Mount(std::string root, std::string type, std::string device = "/dev/sda1") {
  MountEntry mount;
  mount.root = std::move(root);
  mount.file_system_type = std::move(type);
  mount.device = std::move(device);
  return mount;
}

TEST(DriveTypeOf, ClassifiesByFileSystemThenPlace) {
  MountEntry removable = Mount("/mnt/stick", "vfat");
  removable.removable = true;
  MountEntry gone = Mount("/mnt/gone", "ext4");
  // With root_is_folder false the mount is NoRootFolder, even though ext4 alone would make it
  // fixed.
  gone.root_is_folder = false;
  const struct {
    MountEntry mount;
    int type;
  } cases[] = {
      {Mount("/", "ext4"), kDriveFixed},
      {Mount("/home", "btrfs"), kDriveFixed},
      {Mount("/media/cdrom", "iso9660", "/dev/sr0"), kDriveCdRom},
      {Mount("/mnt/dvd", "udf", "/dev/sr0"), kDriveCdRom},
      {Mount("/net/share", "nfs4", "server:/share"), kDriveRemote},
      {Mount("/mnt/win", "cifs", "//server/share"), kDriveRemote},
      {Mount("/mnt/remote", "fuse.sshfs", "user@host:"), kDriveRemote},
      {Mount("/tmp", "tmpfs", "tmpfs"), kDriveRamDisk},
      {Mount("/mnt/ram", "ramfs", "ramfs"), kDriveRamDisk},
      {Mount("/media/user/USB", "vfat", "/dev/sdb1"), kDriveRemovable},
      {Mount("/run/media/user/DISK", "exfat", "/dev/sdc1"), kDriveRemovable},
      {Mount("/mediaserver", "ext4"), kDriveFixed},
      {removable, kDriveRemovable},
      {gone, kDriveNoRootFolder},
  };
  // /mediaserver stays fixed, so a root that merely starts with /media is not a removable place.
  // The vfat mount under /mnt is removable only through its flag.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mount.root + " " + c.mount.file_system_type);
    EXPECT_EQ(DriveTypeOf(c.mount), c.type);
  }
}

TEST(DrivesFromMounts, KeepsRealVolumesOrderedByRoot) {
  MountEntry hosts = Mount("/etc/hosts", "ext4", "/dev/vda");
  // A mount whose root is a file is not a drive.
  hosts.root_is_file = true;
  MountEntry labelled = Mount("/media/cdrom", "iso9660", "/dev/sr0");
  labelled.label = "UT2004 DVD";
  const std::vector<MountEntry> mounts = {
      Mount("/proc", "proc", "proc"),
      Mount("/sys/fs/cgroup", "cgroup2", "cgroup2"),
      Mount("/dev/shm", "tmpfs", "tmpfs"),
      Mount("/snap/core/123", "squashfs", "/dev/loop0"),
      hosts,
      Mount("/home", "ext4", "/dev/sda2"),
      labelled,
      Mount("/", "overlay", "overlay"),
      Mount("/home", "ext4", "/dev/sdb1"),  // mounted over the first /home
  };
  // Nine mounts give three drives. The proc, cgroup2, tmpfs and squashfs mounts and the file mount
  // are dropped, the two /home mounts give one entry, and the overlay root counts as fixed.
  const std::vector<DriveEntry> drives = DrivesFromMounts(mounts);
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].text, "/");
  EXPECT_EQ(drives[0].root, "/");
  EXPECT_EQ(drives[0].type, kDriveFixed);
  EXPECT_EQ(drives[1].text, "/home");
  EXPECT_EQ(drives[1].root, "/home/");
  // The text adds the label after a space, while the root gains a trailing slash; / already ends
  // in one.
  EXPECT_EQ(drives[2].text, "/media/cdrom UT2004 DVD");
  EXPECT_EQ(drives[2].root, "/media/cdrom/");
  EXPECT_EQ(drives[2].type, kDriveCdRom);
}

TEST(DriveList, HoldsTheRootOfThisMachine) {
  const std::vector<DriveEntry> drives = DriveList();
  ASSERT_FALSE(drives.empty());
  // Every machine has a root mount, and sorting by root puts it first.
  EXPECT_EQ(drives.front().root, "/");
}

}  // namespace
}  // namespace korvane
