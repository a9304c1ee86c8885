#pragma once

#include <string>

#include "archive/member_walk.h"

namespace korvane::archive {

// The members of anything libarchive reads for us: zip, 7z, rar (RAR5 too), tar plain or in
// gzip, bzip2 or xz, cab, iso and the self-extracting programs of zip, rar and 7z.
std::string ReadLibarchiveMembers(MemberWalk& walk, const ContainerInput& input,
                                  const std::string& prefix, int depth);

}  // namespace korvane::archive
