#include <dirent.h>
#include <limits.h>

#include <filesystem>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/unique_fd.h"
#include "platform/wine_registry.h"

namespace korvane {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The entry of `folder` named `component`: the exact name when it exists, otherwise the
// first one equal to it ignoring ASCII case; nothing when there is none.
std::optional<std::string> ResolveComponent(const fs::path& folder, const std::string& component) {
  std::error_code error;
  if (fs::exists(folder / component, error)) return component;
  const UniqueDir dir = OpenFolder(folder.string());
  if (!dir) return std::nullopt;
  while (const dirent* item = ::readdir(dir.get())) {
    if (AsciiEqualIgnoringCase(item->d_name, component)) return item->d_name;
  }
  return std::nullopt;
}

}  // namespace

std::string WindowsPathToNative(std::string_view windows_path, const std::string& prefix) {
  if (windows_path.size() < 2 || windows_path[1] != ':') return {};
  // No folder has a longer path; a registry value that long is not one to walk.
  if (windows_path.size() >= PATH_MAX) return {};
  const char letter = windows_path[0];
  if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return {};
  const std::string link_name = {static_cast<char>(letter | 0x20), ':'};
  std::error_code error;
  fs::path native = fs::canonical(fs::path(prefix) / "dosdevices" / link_name, error);
  if (error) return {};
  std::size_t pos = 2;
  bool exists = true;  // below a missing folder nothing exists: no more lookups
  while (pos < windows_path.size()) {
    while (pos < windows_path.size() && IsSeparator(windows_path[pos])) ++pos;
    std::size_t end = pos;
    while (end < windows_path.size() && !IsSeparator(windows_path[end])) ++end;
    if (end > pos) {
      const std::string component(windows_path.substr(pos, end - pos));
      const std::optional<std::string> found =
          exists ? ResolveComponent(native, component) : std::nullopt;
      exists = found.has_value();
      native /= found.value_or(component);
    }
    pos = end;
  }
  return native.string();
}

}  // namespace korvane
