#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_members.h"
#include "browser/listing_table.h"
#include "platform/failure.h"

namespace korvane {

// What an archive holds, read once so that moving between its folders reads nothing again.
struct ArchiveListing {
  std::string archive_file;  // as it was read: the part of a path before its first "//"
  // Every regular member, nested archives opened and also named where they lie; a map's head
  // holds its first five bytes.
  std::vector<archive::MemberHead> members;
  std::vector<archive::SkippedMember> skipped;  // links, encrypted, past a cap
};

// Reads the listing of the archive file at `archive_file`, asking `progress` between members
// (false cancels). Touches no shared state, so any thread may run it. A file that is no
// archive, a damaged one, or one past the caps of `limits` fails with a cause to show; a
// cancelled read fails as IsCancelled tells.
Result<ArchiveListing> ReadArchiveListing(const std::string& archive_file,
                                          const archive::ReadProgress& progress = {},
                                          const archive::Limits& limits = {});

bool IsCancelled(const Failure& failure);

// The rows of the folder `inner` of an archive ("" its top, else ending with "/"), as a
// folder on disk gives them, each group unsorted: its subfolders, the archives in it, and its
// maps named like MapFilePattern(filter) with their game version from their own fifth byte.
struct ArchiveFolderRows {
  std::vector<ListingRow> folders;
  std::vector<ListingRow> archives;
};
ArchiveFolderRows ArchiveFolderRowsOf(const ArchiveListing& listing, std::string_view inner);
std::vector<ListingRow> ArchiveMapRows(const ArchiveListing& listing, std::string_view inner,
                                       const std::string& filter);

// The member named exactly `name` ("Maps/DM-Foo.ut2"); null when there is none.
const archive::MemberHead* FindMember(const ArchiveListing& listing, std::string_view name);

}  // namespace korvane
