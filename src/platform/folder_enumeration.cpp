#include "platform/folder_enumeration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_attributes.h"
#include "platform/unique_fd.h"

namespace korvane {

namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// What can be known of an entry that cannot be examined: its name and, where the folder
// tells, whether it is a folder.
FolderEntry UnexaminedEntry(const char* name, unsigned char d_type) {
  FolderEntry entry;
  entry.name = name;
  // Nothing says it is read-only, so it is not taken for one.
  const mode_t mode = (d_type == DT_DIR ? S_IFDIR : S_IFREG) | S_IWUSR;
  entry.attributes = AttributesOf(entry.name, mode);
  return entry;
}

// Whether the folder's own entry type rules out a folder; a link or an unknown type does not.
bool SurelyNoFolder(unsigned char d_type) {
  return d_type != DT_DIR && d_type != DT_LNK && d_type != DT_UNKNOWN;
}

}  // namespace

int EnumerationError(int system_error) {
  switch (system_error) {
    case ENOMEDIUM:
    case EIO:
    case ENODEV:
    case ENXIO:
      return kErrorDriveNotReady;
    default:
      return system_error;
  }
}

FolderEnumeration EnumerateFolder(const std::string& folder, const WildcardPattern& pattern,
                                  std::uint32_t attribute_mask, EntryKinds kinds) {
  return EnumerateFolder(
      folder, [&pattern](std::string_view name) { return pattern.Matches(name); }, attribute_mask,
      kinds);
}

FolderEnumeration EnumerateFolder(const std::string& folder,
                                  const std::function<bool(std::string_view)>& wanted_name,
                                  std::uint32_t attribute_mask, EntryKinds kinds) {
  FolderEnumeration result;
  const UniqueDir dir = OpenFolder(folder);
  if (!dir) {
    result.error = EnumerationError(errno);
    return result;
  }
  const int dir_fd = ::dirfd(dir.get());
  // A read error part-way ends the enumeration like its end: what was found is kept.
  while (const dirent* item = ::readdir(dir.get())) {
    if (IsDotOrDotDot(item->d_name) || !wanted_name(item->d_name)) continue;
    if (kinds == EntryKinds::kFoldersOnly && SurelyNoFolder(item->d_type)) continue;
    struct stat st {};
    FolderEntry entry;
    if (::fstatat(dir_fd, item->d_name, &st, 0) == 0) {
      entry.name = item->d_name;
      entry.attributes = AttributesOf(entry.name, st.st_mode);
      entry.has_details = true;
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.last_write = st.st_mtime;
    } else {
      entry = UnexaminedEntry(item->d_name, item->d_type);
    }
    const bool wanted = kinds == EntryKinds::kAll || (entry.attributes & kAttrFolder) != 0;
    if (wanted && PassesAttributeMask(entry.attributes, attribute_mask)) {
      result.entries.push_back(std::move(entry));
    }
  }
  return result;
}

}  // namespace korvane
