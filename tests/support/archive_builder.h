#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvane::fixtures {

using Bytes = std::vector<std::uint8_t>;

// One entry to write into an archive.
struct ArchiveItem {
  enum class Kind { kFile, kFolder, kSymlink, kHardlink, kDevice };
  ArchiveItem(std::string name_, Bytes bytes_, Kind kind_ = Kind::kFile, std::string target_ = {})
      : name(std::move(name_)), bytes(std::move(bytes_)), kind(kind_), target(std::move(target_)) {}
  std::string name;
  Bytes bytes;
  Kind kind = Kind::kFile;
  std::string target;  // of a link
};

enum class ArchiveFormat { kZip, kZipStored, kSevenZip, kTarXz, kTarGz };

// An archive of `items` in `format`, written by libarchive into memory.
Bytes WriteArchive(ArchiveFormat format, const std::vector<ArchiveItem>& items);

// Writes an archive of the files at `paths` (each stored under its own file name) to `path`,
// streaming, so that large ones need no room in memory.
void WriteArchiveFile(const std::string& path, ArchiveFormat format,
                      const std::vector<std::string>& paths);

struct UmodItem {
  std::string name;  // as stored, Windows separators and all
  Bytes bytes;
  std::uint32_t flags = 0;
};
// A UMOD: the files back to back, the directory, the trailer.
Bytes WriteUmod(const std::vector<UmodItem>& items);

// A UZ2 of `bytes`: zlib chunks of at most 32,768 bytes each.
Bytes WriteUz2(const Bytes& bytes);

}  // namespace korvane::fixtures
