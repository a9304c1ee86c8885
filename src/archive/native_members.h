#pragma once

#include <string>
#include <string_view>

#include "archive/member_walk.h"

namespace korvane::archive {

// The members of a UMOD, straight from their ranges of the file (they are stored whole).
std::string ReadUmodMembers(MemberWalk& walk, package::ByteSource& source,
                            const std::string& prefix, int depth);

// A UZ2's one member, named as the file without ".uz2" ("DM-Foo.ut2.uz2" holds "DM-Foo.ut2").
std::string ReadUz2Member(MemberWalk& walk, package::ByteSource& source, std::string_view file_name,
                          const std::string& prefix, int depth);

}  // namespace korvane::archive
