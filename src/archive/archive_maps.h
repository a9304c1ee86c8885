#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_members.h"

namespace korvane::archive {

// Whether a member's name is a map package's ("*.ut2" in any letter case).
bool IsMapMember(std::string_view member);

// How an entry of a map inside an archive is shown: "ARCHIVE//member/path.ut2".
std::string ArchivedMapName(std::string_view archive, std::string_view member);

// Hands each map of the archive at `path` to `use`, one at a time and whole (its bytes are
// released when `use` returns), in the archive's order.
using MapUse = std::function<void(const std::string& member, std::vector<std::uint8_t> bytes)>;
ArchiveReport ForEachMap(const std::string& path, const MapUse& use, const Limits& limits = {});

// The problems of a read, one text a member: "member: why", and the archive's own error.
std::vector<std::string> ReportLines(const ArchiveReport& report);

}  // namespace korvane::archive
