#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace korvane::testing {

// A fresh folder under the system's temp folder, removed with everything in it (write
// bits restored first, so read-only folders go too).
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, error)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(root_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // False when the folder could not be made; path() is then no place to write.
  bool IsValid() const { return !root_.empty(); }

  // The folder's path ending with "/".
  std::string path() const { return root_.string() + '/'; }

  std::string MakeFolder(const std::string& name, mode_t mode = 0755) const {
    const std::string folder = path() + name;
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), mode);
    return folder;
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string file = path() + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path root_;
};

// The first bytes of a package whose fifth byte is `version`, padded to `length`.
inline std::string PackageBytes(unsigned char version, std::size_t length = 64) {
  std::string bytes(length, '\0');
  bytes.replace(0, 4, "\xC1\x83\x2A\x9E");
  if (length > 4) bytes[4] = static_cast<char>(version);
  return bytes;
}

}  // namespace korvane::testing
