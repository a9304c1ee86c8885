#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_members.h"
#include "install/install_place.h"

namespace korvane::install {

// A file an archive (or the operand itself) offers, and where it would go.
struct SourceFile {
  std::string member;  // the member's name; the file's own name for a plain file
  Place place;         // folder empty: not a file the game uses (its bytes were not read)
  std::vector<std::uint8_t> bytes;
};

struct SourceRead {
  std::uint64_t hash = 0;  // of the operand's bytes
  std::string error;       // it could not be read, or not to its end
  std::vector<SourceFile> files;
  std::vector<archive::SkippedMember> skipped;  // passed over by the archive reader
};

// An archive's members (a UMOD's placed by its folder names), or a plain file as one member.
SourceRead ReadSource(const std::string& path, const archive::Limits& limits);

}  // namespace korvane::install
