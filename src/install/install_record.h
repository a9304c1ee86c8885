#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::install {

// A file an install wrote, and the old file it kept aside when it took that one's place.
struct RecordedFile {
  std::string folder;  // a name of GameSubfolders
  std::string name;
  std::uint64_t hash = 0;
  std::string backup;  // empty when nothing was kept aside
  std::uint64_t backup_hash = 0;
};

// What one install did, kept so that it can be taken back.
struct InstallRecord {
  std::string source;      // the archive or package installed, as an absolute path
  std::uint64_t hash = 0;  // of its bytes
  std::string game;        // the game folder, ending with "/"
  std::vector<RecordedFile> files;
  std::vector<std::string> folders;  // the game subfolders the install made
};

// The record as text: a first line naming the format, then one "key<TAB>value..." line each
// for source, hash and game, and one "file" line per file: folder, name, hash, and the backup's
// name and hash when there is one, and one "folder" line per subfolder made. Hashes are XXH64
// in 16 hex digits.
std::string RecordText(const InstallRecord& record);

// Reads a record back. A record is outside input: every line must have its exact shape, every
// folder must be a game subfolder and every name a plain file name, or nothing is taken.
std::optional<InstallRecord> ParseRecord(std::string_view text, std::string& error);

}  // namespace korvane::install
