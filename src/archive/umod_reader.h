#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/byte_source.h"

namespace korvane::archive {

inline constexpr std::uint32_t kUmodMagic = 0x9FE3C5A3;
inline constexpr std::uint64_t kUmodTrailerBytes = 20;

struct UmodFile {
  std::string stored_name;  // as written, without its NUL ("Maps\DM-Foo.ut2")
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t flags = 0;
};

struct UmodDirectory {
  std::vector<UmodFile> files;
  std::string error;  // empty when the trailer and the whole directory could be read
};

// Whether the source ends in a UMOD trailer.
bool HasUmodMark(package::ByteSource& source);

// The trailer and the directory; every file must lie inside the contents, before the directory.
UmodDirectory ReadUmodDirectory(package::ByteSource& source);

}  // namespace korvane::archive
