#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace korvane {

// Entry attribute bits as the listing compares them. System and archive never occur here
// but keep their values so that masks read the same everywhere.
constexpr std::uint32_t kAttrReadOnly = 1;
constexpr std::uint32_t kAttrHidden = 2;
constexpr std::uint32_t kAttrSystem = 4;
constexpr std::uint32_t kAttrFolder = 16;
constexpr std::uint32_t kAttrArchive = 32;

// The attribute value of an entry from its name and mode: read-only when nobody may write
// it (so it holds for root too), hidden for a dot-name, folder for a directory.
std::uint32_t AttributesOf(std::string_view name, mode_t mode);

// Whether an entry with `attributes` passes an enumeration `mask`: hidden, system and
// folder entries need their bit in the mask; read-only and archive never keep one out.
constexpr bool PassesAttributeMask(std::uint32_t attributes, std::uint32_t mask) {
  constexpr std::uint32_t kSelective = kAttrHidden | kAttrSystem | kAttrFolder;
  return (attributes & kSelective & ~mask) == 0;
}

}  // namespace korvane
