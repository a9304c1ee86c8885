#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/wildcard.h"

namespace korvane {

// The error number of a folder whose medium cannot be read ("Drive not ready").
constexpr int kErrorDriveNotReady = 52;

// One entry of a folder as the listing needs it, read once while enumerating.
struct FolderEntry {
  std::string name;
  std::uint32_t attributes = 0;
  bool has_details = false;  // false when the entry could not be examined (size and time unset)
  std::uint64_t size = 0;
  std::time_t last_write = 0;
};

struct FolderEnumeration {
  int error = 0;  // 0, kErrorDriveNotReady, or the system's error number
  std::vector<FolderEntry> entries;
};

// Which entries an enumeration wants. kFoldersOnly passes over entries that the folder itself
// says are no folders before examining them, so a folder of many packages costs no extra stat
// when only its subfolders are wanted.
enum class EntryKinds { kAll, kFoldersOnly };

// The entries of `folder` (a path ending with "/") whose names match `pattern` and whose
// attributes pass `attribute_mask`, in the order the file system gives them. "." and ".."
// are never returned. A folder that cannot be opened gives its error and no entries.
FolderEnumeration EnumerateFolder(const std::string& folder, const WildcardPattern& pattern,
                                  std::uint32_t attribute_mask,
                                  EntryKinds kinds = EntryKinds::kAll);
// The same with the names chosen by `wanted_name`, which sees each name before it is examined.
FolderEnumeration EnumerateFolder(const std::string& folder,
                                  const std::function<bool(std::string_view)>& wanted_name,
                                  std::uint32_t attribute_mask,
                                  EntryKinds kinds = EntryKinds::kAll);

// The enumeration error for a system error number: the no-medium family becomes
// kErrorDriveNotReady, everything else keeps its number.
int EnumerationError(int system_error);

}  // namespace korvane
