// An archive's listing as the browser reads it from a file (member heads, nested archives,
// progress), then the rows of every folder its member names imply: each row is one name.
#include "browser/archive_listing.h"

#include <sys/mman.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

void CheckRows(const std::vector<korvane::ListingRow>& rows) {
  for (const korvane::ListingRow& row : rows) {
    if (row.Name.empty() || row.Name.find('/') != std::string::npos) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("fuzz.zip", 0);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  korvane::archive::Limits limits;
  limits.member_bytes = limits.archive_bytes = 4 << 20;
  limits.members = 200;
  const auto listing = korvane::ReadArchiveListing(
      "/proc/self/fd/" + std::to_string(fd),
      [size](std::uint64_t done, std::uint64_t total) {
        if (done > total || total != size) __builtin_trap();
        return true;
      },
      limits);
  ::close(fd);
  if (!listing) return 0;
  std::set<std::string> folders = {""};
  for (const korvane::archive::MemberHead& member : listing->members) {
    for (std::size_t slash = member.info.name.find('/'); slash != std::string::npos;
         slash = member.info.name.find('/', slash + 1)) {
      folders.insert(member.info.name.substr(0, slash + 1));
    }
  }
  for (const std::string& inner : folders) {
    const korvane::ArchiveFolderRows rows = korvane::ArchiveFolderRowsOf(*listing, inner);
    CheckRows(rows.folders);
    CheckRows(rows.archives);
    CheckRows(korvane::ArchiveMapRows(*listing, inner, "*"));
  }
  return 0;
}
