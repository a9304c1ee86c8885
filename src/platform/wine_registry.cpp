#include "platform/wine_registry.h"

#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/folder_path.h"
#include "platform/home_folder.h"
#include "platform/regular_file.h"

namespace korvane {

namespace {

constexpr std::string_view kSoftware = "Software\\";
constexpr std::string_view kWow64Software = "Software\\Wow6432Node\\";

// Above any real registry file (a few megabytes): a file larger than this, a pipe or a device
// leaves the games unfound rather than stalling the start.
constexpr std::size_t kRegistryFileLimit = 64u << 20;

std::string ReadRegistryFile(const std::string& path) {
  const auto bytes = ReadRegularFile(path, kRegistryFileLimit);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string HiveFile(std::uint32_t root_key, const std::string& prefix) {
  const std::string folder = FolderPath(prefix);
  if (root_key == kHkeyCurrentUser) return folder + "user.reg";
  if (root_key == kHkeyLocalMachine) return folder + "system.reg";
  return {};
}

}  // namespace

std::string DefaultWinePrefix() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix != nullptr && *prefix != '\0') return prefix;
  return FolderPath(HomeFolder()) + ".wine";
}

RegistryHive::RegistryHive(std::uint32_t root_key, const std::string& prefix)
    : root_key_(root_key) {
  const std::string hive = HiveFile(root_key, prefix);
  if (!hive.empty()) text_ = ReadRegistryFile(hive);
}

std::string RegistryHive::ReadString(std::string_view key_path, std::string_view value_name) const {
  std::optional<RegistryValue> value;
  if (root_key_ == kHkeyLocalMachine && StartsWithIgnoringCase(key_path, kSoftware)) {
    const std::string redirected =
        std::string(kWow64Software) + std::string(key_path.substr(kSoftware.size()));
    value = FindRegistryValue(text_, redirected, value_name);
  }
  if (!value) value = FindRegistryValue(text_, key_path, value_name);
  if (!value || value->type != kRegSz) return {};
  return value->data.substr(0, value->data.find('\0'));
}

std::string ReadRegistryString(std::uint32_t root_key, std::string_view key_path,
                               std::string_view value_name, const std::string& prefix) {
  return RegistryHive(root_key, prefix).ReadString(key_path, value_name);
}

}  // namespace korvane
