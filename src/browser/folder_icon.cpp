#include "browser/folder_icon.h"

#include "browser/listing_table.h"

namespace korvane {

int FolderIcon(std::uint32_t attributes, std::string_view name) {
  if (name == "RECYCLED") return kIconRecycled;
  switch (attributes) {
    case 17:  // read-only
    case 18:  // hidden
    case 22:  // hidden and system
      return kIconMarkedFolder;
    case 20:  // system
      return kIconSystemFolder;
    default:  // 16, 48 (archive), 19 (read-only and hidden) and anything unforeseen
      return kIconFolder;
  }
}

}  // namespace korvane
