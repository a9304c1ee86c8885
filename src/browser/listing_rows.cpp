#include "browser/listing_rows.h"

#include "analysis/version_probe.h"
#include "browser/listing_text.h"

namespace korvane {

namespace {

std::string DateOf(std::optional<std::time_t> last_write) {
  return last_write ? DateText(*last_write) : std::string();
}

std::string SizeOf(std::optional<std::uint64_t> size) {
  return size ? SizeText(*size) : std::string();
}

}  // namespace

ListingRow FolderRow(std::string name, int icon, std::optional<std::time_t> last_write) {
  return ListingRow{std::move(name), "", " ", DateOf(last_write), icon};
}

ListingRow ArchiveRow(std::string name, std::optional<std::uint64_t> size,
                      std::optional<std::time_t> last_write) {
  return ListingRow{std::move(name), "", SizeOf(size), DateOf(last_write), kIconArchive};
}

ListingRow MapRow(std::string name, std::optional<std::uint8_t> fifth_byte,
                  std::optional<std::uint64_t> size, std::optional<std::time_t> last_write) {
  const GameVersion version = ProbeVersion(fifth_byte);
  return ListingRow{std::move(name), version.text, SizeOf(size), DateOf(last_write), version.icon};
}

}  // namespace korvane
