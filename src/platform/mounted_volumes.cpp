#include <QStorageInfo>
#include <QString>
#include <filesystem>
#include <fstream>

#include "platform/drive_list.h"

namespace korvane {

namespace {

// The kernel's removable flag of a block device; a partition asks its whole disk.
bool IsRemovableDevice(const std::string& device) {
  if (!device.starts_with("/dev/")) return false;
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(device, error);
  if (error) return false;
  const std::filesystem::path block =
      std::filesystem::canonical("/sys/class/block" / real.filename(), error);
  if (error) return false;
  for (const std::filesystem::path& folder : {block, block.parent_path()}) {
    std::ifstream flag(folder / "removable");
    char value = '0';
    if (flag >> value) return value == '1';
  }
  return false;
}

MountEntry EntryOf(const QStorageInfo& volume) {
  MountEntry mount;
  mount.root = volume.rootPath().toStdString();
  mount.file_system_type = volume.fileSystemType().toStdString();
  mount.device = volume.device().toStdString();
  mount.label = volume.name().toStdString();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(mount.root, error);
  mount.root_is_folder = !error && std::filesystem::is_directory(status);
  mount.root_is_file = !error && std::filesystem::is_regular_file(status);
  // Asking the device costs file reads; only a volume that can become a drive needs it.
  if (IsRealVolume(mount)) mount.removable = IsRemovableDevice(mount.device);
  return mount;
}

}  // namespace

std::vector<MountEntry> MountedVolumes() {
  std::vector<MountEntry> mounts;
  // The root's file system may be one the volume list leaves out (a container's overlay),
  // yet it is always a drive.
  mounts.push_back(EntryOf(QStorageInfo::root()));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.rootPath() != QStringLiteral("/")) mounts.push_back(EntryOf(volume));
  }
  return mounts;
}

std::vector<DriveEntry> DriveList() { return DrivesFromMounts(MountedVolumes()); }

}  // namespace korvane
