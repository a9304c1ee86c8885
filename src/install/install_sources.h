#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_members.h"
#include "install/install_place.h"
#include "install/staged_file.h"

namespace korvane::install {

// A file an archive (or the operand itself) offers, and where it would go. Its bytes are
// never held here: they are hashed as they stream by and, when asked, staged.
struct SourceFile {
  std::string member;  // the member's name; the file's own name for a plain file
  Place place;         // folder empty: not a file the game uses (its bytes were not read)
  std::uint64_t hash = 0;
  bool package_tag = false;  // its bytes begin as an Unreal package does
  StagedFile staged;         // its bytes, when they were staged
};

struct SourceRead {
  std::uint64_t hash = 0;  // of the operand's bytes
  std::string error;       // it could not be read, or not to its end
  std::vector<SourceFile> files;
  std::vector<archive::SkippedMember> skipped;  // passed over by the archive reader
};

// Where to stage the bytes of a file bound for `place`: an open folder on its file system, or
// -1 to hash them only.
using StageIn = std::function<int(const Place& place)>;

// An archive's members (a UMOD's placed by its folder names), or a plain file as one member,
// each read once: hashed, and staged where `stage_in` says.
SourceRead ReadSource(const std::string& path, const archive::Limits& limits,
                      const StageIn& stage_in, StagingBudget& budget);

}  // namespace korvane::install
