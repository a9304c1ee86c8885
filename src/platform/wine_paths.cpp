#include <limits.h>

#include <filesystem>
#include <optional>

#include "platform/case_insensitive_files.h"
#include "platform/wine_registry.h"

namespace korvane {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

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
          exists ? FindNameIgnoringCase(native.string(), component) : std::nullopt;
      exists = found.has_value();
      native /= found.value_or(component);
    }
    pos = end;
  }
  return native.string();
}

}  // namespace korvane
