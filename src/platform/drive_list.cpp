#include "platform/drive_list.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/folder_path.h"

namespace korvane {

namespace {

constexpr std::array<std::string_view, 24> kVirtualFileSystems = {
    "proc",       "sysfs",      "devtmpfs", "devpts",    "cgroup",          "cgroup2",
    "securityfs", "pstore",     "debugfs",  "tracefs",   "configfs",        "fusectl",
    "mqueue",     "hugetlbfs",  "bpf",      "autofs",    "binfmt_misc",     "efivarfs",
    "nsfs",       "rpc_pipefs", "rootfs",   "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
constexpr std::array<std::string_view, 3> kKernelRoots = {"/proc", "/sys", "/dev"};

bool IsUnder(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
  return std::find(choices.begin(), choices.end(), text) != choices.end();
}

}  // namespace

bool IsRealVolume(const MountEntry& mount) {
  const std::string_view type = mount.file_system_type;
  if (mount.root.empty() || mount.root_is_file) return false;
  if (mount.root == "/") return true;  // whatever its file system, the root is a drive
  if (std::find(kVirtualFileSystems.begin(), kVirtualFileSystems.end(), type) !=
      kVirtualFileSystems.end()) {
    return false;
  }
  for (const std::string_view kernel_root : kKernelRoots) {
    if (IsUnder(mount.root, kernel_root)) return false;
  }
  return !(type == "squashfs" && IsUnder(mount.root, "/snap"));
}

int DriveTypeOf(const MountEntry& mount) {
  const std::string_view type = mount.file_system_type;
  if (!mount.root_is_folder) return kDriveNoRootFolder;
  if (IsOneOf(type, {"iso9660", "udf"})) return kDriveCdRom;
  if (IsOneOf(type, {"nfs", "nfs4", "cifs", "smb", "smb3", "smbfs", "fuse.sshfs", "sshfs"})) {
    return kDriveRemote;
  }
  if (IsOneOf(type, {"tmpfs", "ramfs"})) return kDriveRamDisk;
  if (mount.removable || IsUnder(mount.root, "/media") || IsUnder(mount.root, "/run/media")) {
    return kDriveRemovable;
  }
  return kDriveFixed;
}

std::vector<DriveEntry> DrivesFromMounts(const std::vector<MountEntry>& mounts) {
  std::vector<DriveEntry> drives;
  for (const MountEntry& mount : mounts) {
    if (!IsRealVolume(mount)) continue;
    DriveEntry drive;
    drive.root = FolderPath(mount.root);
    // The path as mounted (without the folder's "/", the root itself aside) heads the text.
    drive.text = drive.root.size() > 1 ? drive.root.substr(0, drive.root.size() - 1) : drive.root;
    if (!mount.label.empty()) drive.text += ' ' + mount.label;
    drive.type = DriveTypeOf(mount);
    // A later mount on the same root hides the earlier one.
    const auto same_root = std::find_if(drives.begin(), drives.end(),
                                        [&](const DriveEntry& d) { return d.root == drive.root; });
    if (same_root != drives.end()) {
      *same_root = std::move(drive);
    } else {
      drives.push_back(std::move(drive));
    }
  }
  std::sort(drives.begin(), drives.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.root < b.root; });
  return drives;
}

}  // namespace korvane
