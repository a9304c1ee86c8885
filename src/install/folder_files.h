#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/failure.h"

namespace korvane::install {

// Files of one folder, reached through the folder's open descriptor and never through a link:
// a name is looked at as it stands, so a link is seen as a link.

struct FileState {
  enum class Kind { kAbsent, kFile, kLink, kOther, kUnreadable };
  Kind kind = Kind::kAbsent;
  std::string name;        // as on the disk (letter case may differ from the name asked)
  std::uint64_t hash = 0;  // of a kFile's bytes
};

// The hash of the bytes of the file open as `fd`, read to its end; nothing on a read error.
std::optional<std::uint64_t> HashOpenFile(int fd);

// The entries of one folder by their names without letter case, read once: a name sought
// among thousands of files must not cost a reading of the whole folder each time.
class FolderNames {
 public:
  static FolderNames Read(int folder);

  // `name` when an entry is called exactly so, else the first entry equal to it ignoring ASCII
  // case, else `name`.
  std::string OnDisk(int folder, std::string_view name) const;

 private:
  std::unordered_map<std::string, std::string> by_upper_;
};

// The entry called `name`, or failing that the first one equal to it ignoring ASCII case.
FileState LookAt(int folder, std::string_view name, const FolderNames& names);

// Writes `bytes` under a temporary name and links it to `name` only when nothing has that name
// yet: the file appears whole or not at all and never takes another's place (EEXIST then).
Status WriteNewFile(int folder, const std::string& name, std::span<const std::uint8_t> bytes);

// Gives the file `name` the new `bytes` whole, after keeping the old one as `backup` (a name
// that must be free).
Status ReplaceKeepingOld(int folder, const std::string& name, const std::string& backup,
                         std::span<const std::uint8_t> bytes);

// The second halves of those two, for a file already written whole under the temporary name
// `temporary` of the same folder; the temporary is gone afterwards either way.
Status PlaceNewFile(int folder, const std::string& temporary, const std::string& name);
Status PlaceKeepingOld(int folder, const std::string& temporary, const std::string& name,
                       const std::string& backup);

// Renames `from` to `to` only when `to` is free.
Status MoveToFreeName(int folder, const std::string& from, const std::string& to);

// Removes the file `name`.
Status RemoveFile(int folder, const std::string& name);

// A free name to keep the old `name` under: "name.korvane-backup", else with "-2", "-3"...
std::string FreeBackupName(int folder, const std::string& name, const FolderNames& names);

}  // namespace korvane::install
