#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Predefined root keys, as the callers name them.
constexpr std::uint32_t kHkeyCurrentUser = 0x80000001;
constexpr std::uint32_t kHkeyLocalMachine = 0x80000002;

// Value type codes; only kRegSz is read as text.
constexpr int kRegSz = 1;
constexpr int kRegExpandSz = 2;
constexpr int kRegBinary = 3;
constexpr int kRegDword = 4;

struct RegistryValue {
  int type = 0;
  std::string data;  // the decoded text of string values, the data as written otherwise
};

// The Wine prefix in use: $WINEPREFIX when set, otherwise ~/.wine.
std::string DefaultWinePrefix();

// Looks up a value in the text of one of Wine's registry files. Key path ("a\b\c") and
// value name ("" for the default value) are matched without regard to ASCII letter case.
std::optional<RegistryValue> FindRegistryValue(std::string_view registry_text,
                                               std::string_view key_path,
                                               std::string_view value_name);

// One registry file of a prefix, read once for any number of lookups.
class RegistryHive {
 public:
  // Reads the file of `root_key` (user.reg or system.reg); a missing file, or another root
  // key, answers every lookup with the empty text.
  RegistryHive(std::uint32_t root_key, const std::string& prefix);

  // The text of a plain string value, up to its first zero character; the empty text when
  // the key or value is missing or not a plain string. Keys under HKEY_LOCAL_MACHINE\Software
  // are looked for under Software\Wow6432Node first, where 32-bit installers in a 64-bit
  // prefix put them.
  std::string ReadString(std::string_view key_path, std::string_view value_name) const;

 private:
  std::uint32_t root_key_;
  std::string text_;
};

// RegistryHive(root_key, prefix).ReadString(key_path, value_name), for a single lookup.
std::string ReadRegistryString(std::uint32_t root_key, std::string_view key_path,
                               std::string_view value_name, const std::string& prefix);

// The native path of a Windows path such as C:\UT2004 through the prefix's dosdevices
// links, each component matched ignoring ASCII case when the exact one is missing. Empty
// when the path has no drive letter or the prefix has no link for it.
std::string WindowsPathToNative(std::string_view windows_path, const std::string& prefix);

}  // namespace korvane
