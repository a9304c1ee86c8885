#include "archive/archive_maps.h"

#include "platform/ascii_case.h"

namespace korvane::archive {

bool IsMapMember(std::string_view member) { return EndsWithIgnoringCase(member, ".ut2"); }

std::string ArchivedMapName(std::string_view archive, std::string_view member) {
  return std::string(archive) + "//" + std::string(member);
}

ArchiveReport ForEachMap(const std::string& path, const MapUse& use, const Limits& limits) {
  return ReadMembers(
      path, [](const MemberInfo& member) { return IsMapMember(member.name); },
      [&use](const MemberInfo& member, std::vector<std::uint8_t> bytes) {
        use(member.name, std::move(bytes));
      },
      limits);
}

std::vector<std::string> ReportLines(const ArchiveReport& report) {
  std::vector<std::string> lines;
  for (const SkippedMember& skipped : report.skipped) {
    lines.push_back(skipped.name + ": " + skipped.message);
  }
  if (!report.error.empty()) lines.push_back(report.error);
  return lines;
}

}  // namespace korvane::archive
