#include <optional>

#include "archive/archive_maps.h"
#include "archive/container_type.h"
#include "archive/member_name.h"
#include "viewer/form1.h"

namespace korvane {

namespace {

// The first map of the archive in its own order, nested archives included.
const archive::MemberInfo* FirstMap(const archive::MemberListing& listing) {
  for (const archive::MemberInfo& member : listing.members) {
    if (archive::IsMapMember(member.name)) return &member;
  }
  return nullptr;
}

}  // namespace

void Form1::OpenFile(const std::string& folder, const std::string& name) {
  if (archive::IsArchiveFile(folder + name)) {
    ShowArchiveMap(folder + name);
  } else {
    OpenRow(name);
  }
}

void Form1::ShowArchiveMap(const std::string& path) {
  const archive::MemberListing listing = archive::ListMembers(path);
  const archive::MemberInfo* member = FirstMap(listing);
  if (!member) {
    std::string why =
        listing.report.error.empty() ? "it holds no map package (*.ut2)" : listing.report.error;
    ShowExportError("Cannot open a map in the archive " + path + ": " + why);
    return;
  }
  // The map's cache entry is named after its own file name, as a package's would be.
  const std::string name(archive::MemberFileName(member->name));
  open_archive_ = path;
  open_map_name_ = name;
  const std::string shown = archive::ArchivedMapName(path, member->name);
  const std::optional<MapSource> source = SourceOfMember(path, member->name, member->size, 0);
  ShowMap(name, source, [&](EarlierFiles earlier) {
    archive::ReadMemberResult read = archive::ReadMember(path, member->name);
    if (!read.found) {
      const std::vector<std::string> lines = archive::ReportLines(read.report);
      return ExportResult{
          {},
          FailureBecause("Cannot load the map package", shown,
                         lines.empty() ? std::string("it is gone") : lines.front())};
    }
    PackageBuffer package = PackageBuffer::FromBytes(read.bytes);
    read.bytes = {};
    return ExportMap(name, std::move(package), shown, source, canvas_,
                     ConvertContext{CachePath(), converter_, *this, wait_}, earlier);
  });
}

}  // namespace korvane
