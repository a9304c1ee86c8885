#pragma once

#include <string>
#include <string_view>

namespace korvane::archive {

// A member's stored name made safe to show and to use below a chosen folder: backslashes
// become "/", NUL and other control bytes become "_", a drive letter and leading separators
// go, "." and empty parts go, ".." takes back the part before it but never climbs above the
// top. Empty when nothing usable is left or a part is longer than a file name may be.
std::string CleanMemberName(std::string_view stored);

// The last part of a cleaned name ("Maps/DM-Foo.ut2" gives "DM-Foo.ut2").
std::string_view MemberFileName(std::string_view name);

}  // namespace korvane::archive
