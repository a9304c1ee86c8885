#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace korvane {

// Cache entries are named after the map's file name alone, so two maps of one name (from two
// folders or archives), or a map replaced in place, would share one entry. Each entry records
// the file it was made from, and an entry made from another file is exported again.

// A file as it was when read: its path, length and last write.
struct FileStamp {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t mtime_seconds = 0;
  std::int64_t mtime_nanoseconds = 0;
};

struct MapSource {
  // The package; for a member of an archive, "ARCHIVE//member" with the member's size and time.
  FileStamp package;
  // The archive holding it, for a member.
  std::optional<FileStamp> archive;
};

// The file at `path` (made absolute) as it is now; nothing when it cannot be examined.
std::optional<FileStamp> StampOfFile(const std::string& path);

// A package file's source; nothing when it cannot be examined.
std::optional<MapSource> SourceOfFile(const std::string& path);
// A member of the archive at `archive_path`, named as the archive listing names it; nothing when
// the archive cannot be examined.
std::optional<MapSource> SourceOfMember(const std::string& archive_path, const std::string& member,
                                        std::uint64_t member_size, std::int64_t member_mtime);

// B & ".source": the record beside the info file. Reload's pattern takes it with the entry.
std::string SourceFileName(const std::string& base_name);

std::vector<std::uint8_t> SourceRecordBytes(const MapSource& source);
Status WriteSourceRecord(const std::string& cache_folder, const std::string& base_name,
                         const MapSource& source);

// Whether the cached entry of map `base_name` was made from `source` as it is now. An entry
// without a record (written before records were kept) is trusted while the source is not newer
// than its info file.
bool EntryIsFrom(const std::string& cache_folder, const std::string& base_name,
                 const MapSource& source);

}  // namespace korvane
