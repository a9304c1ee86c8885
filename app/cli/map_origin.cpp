#include "cli/map_origin.h"

#include "archive/archive_maps.h"
#include "cli/json_text.h"

namespace korvane::cli {

std::string MapOrigin::Shown() const {
  return member.empty() ? TerminalPath(path) : TerminalPath(path) + "//" + TerminalPath(member);
}

std::string MapOrigin::Name() const {
  return member.empty() ? path : archive::ArchivedMapName(path, member);
}

std::string MapOrigin::Json() const {
  return member.empty()
             ? "\"file\":" + JsonPathString(path)
             : "\"archive\":" + JsonPathString(path) + ",\"member\":" + JsonPathString(member);
}

}  // namespace korvane::cli
