#include "browser/archive_listing.h"

#include <cerrno>
#include <set>

#include "analysis/version_probe.h"
#include "browser/game_filters.h"
#include "browser/listing_rows.h"
#include "platform/wildcard.h"

namespace korvane {

namespace {

// Enough of a member for the version probe.
constexpr std::size_t kProbeBytes = 5;

std::optional<std::uint64_t> SizeOf(const archive::MemberInfo& info) {
  return info.size_known ? std::optional<std::uint64_t>(info.size) : std::nullopt;
}

std::optional<std::time_t> TimeOf(const archive::MemberInfo& info) {
  return info.mtime ? std::optional<std::time_t>(static_cast<std::time_t>(*info.mtime))
                    : std::nullopt;
}

// What lies directly in the folder `inner`: the name of a member there, or of the subfolder
// or nested archive its path goes through; empty for a member elsewhere.
struct Placement {
  std::string_view name;
  bool deeper = false;      // the member lies below `name`
  bool in_archive = false;  // ... and `name` is a nested archive ("name//...")
};

Placement PlaceIn(std::string_view member, std::string_view inner) {
  if (!member.starts_with(inner)) return {};
  const std::string_view rest = member.substr(inner.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {rest};
  return {rest.substr(0, slash), true, rest.substr(slash + 1).starts_with('/')};
}

}  // namespace

Result<ArchiveListing> ReadArchiveListing(const std::string& archive_file,
                                          const archive::ReadProgress& progress,
                                          const archive::Limits& limits) {
  archive::HeadListing read = archive::ListMemberHeads(archive_file, kProbeBytes, progress, limits);
  if (read.report.cancelled) {
    return FailureWithCause("listing cancelled", archive_file, ECANCELED);
  }
  if (!read.report.error.empty()) {
    return FailureBecause(
        "cannot list the archive", archive_file,
        read.report.error == "not an archive" ? "is not an archive" : read.report.error);
  }
  return ArchiveListing{archive_file, std::move(read.members), std::move(read.report.skipped)};
}

bool IsCancelled(const Failure& failure) { return failure.cause == ECANCELED; }

ArchiveFolderRows ArchiveFolderRowsOf(const ArchiveListing& listing, std::string_view inner) {
  ArchiveFolderRows rows;
  std::set<std::string_view> folders;
  for (const archive::MemberHead& member : listing.members) {
    const Placement place = PlaceIn(member.info.name, inner);
    // Dot-names stay out, as on disk.
    if (place.name.empty() || place.name.starts_with('.')) continue;
    if (place.deeper) {
      if (!place.in_archive) folders.insert(place.name);
    } else if (member.archive) {
      rows.archives.push_back(
          ArchiveRow(std::string(place.name), SizeOf(member.info), TimeOf(member.info)));
    }
  }
  // A folder inside an archive is only implied by its members' names: no time of its own.
  for (const std::string_view folder : folders) {
    rows.folders.push_back(FolderRow(std::string(folder), kIconFolder, std::nullopt));
  }
  return rows;
}

std::vector<ListingRow> ArchiveMapRows(const ArchiveListing& listing, std::string_view inner,
                                       const std::string& filter) {
  const WildcardPattern pattern(MapFilePattern(filter));
  std::vector<ListingRow> rows;
  for (const archive::MemberHead& member : listing.members) {
    const Placement place = PlaceIn(member.info.name, inner);
    if (place.name.empty() || place.deeper || member.archive || !pattern.Matches(place.name)) {
      continue;
    }
    rows.push_back(MapRow(std::string(place.name), FifthByte(member.head), SizeOf(member.info),
                          TimeOf(member.info)));
  }
  return rows;
}

const archive::MemberHead* FindMember(const ArchiveListing& listing, std::string_view name) {
  for (const archive::MemberHead& member : listing.members) {
    if (member.info.name == name) return &member;
  }
  return nullptr;
}

}  // namespace korvane
