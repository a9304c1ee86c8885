#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "package/byte_source.h"

namespace korvane::archive {

enum class Container {
  kNone,
  kLibarchive,  // zip, 7z, rar, tar (plain or gz/bz2/xz), cab, iso, self-extracting .exe
  kUmod,
  kUz2,
};

// Enough of a file's start to tell every container by its signature (an ISO's sits at 32 KB).
inline constexpr std::size_t kHeadBytes = 0x8006;

// What the first bytes of a member say it is; a UMOD, whose mark is at the end, and an ISO too
// short to show its mark are told by `file_name`.
Container ContainerOfHead(std::span<const std::uint8_t> head, std::string_view file_name);

// What a whole file or buffer is: by its start and, for a UMOD, its last bytes.
Container ContainerOf(package::ByteSource& source, std::string_view file_name);

// Whether the file at `path` is an archive this reader opens (by its bytes, not its name,
// except a UZ2, whose chunks carry no mark: its name or the shape of its first chunk).
bool IsArchiveFile(const std::string& path);

// Whether the file at `path` ends with a UMOD's trailer. A UMOD whose first file is a package
// starts with the package's tag, so this is asked before the tag is believed.
bool IsUmodFile(const std::string& path);

}  // namespace korvane::archive
