#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// The list icon of a folder row from its whole attribute value (every bit counts) and name:
// the folder named exactly "RECYCLED" gets the recycle bin, whatever its attributes. A value
// outside the table still gets the plain folder so that the row can be entered.
int FolderIcon(std::uint32_t attributes, std::string_view name);

}  // namespace korvane
