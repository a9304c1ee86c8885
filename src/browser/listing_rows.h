#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "browser/listing_table.h"

namespace korvane {

// The rows a listing is made of, alike for a folder on disk and one inside an archive. A size
// or time that is unknown leaves its text empty.
ListingRow FolderRow(std::string name, int icon, std::optional<std::time_t> last_write);
ListingRow ArchiveRow(std::string name, std::optional<std::uint64_t> size,
                      std::optional<std::time_t> last_write);
// A map package, with the game version its fifth byte gives.
ListingRow MapRow(std::string name, std::optional<std::uint8_t> fifth_byte,
                  std::optional<std::uint64_t> size, std::optional<std::time_t> last_write);

}  // namespace korvane
