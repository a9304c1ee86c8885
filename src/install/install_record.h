#pragma once

#include <cstddef>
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
  // False while the install is under way: the record is written before any file, naming every
  // file and backup it will make, so that a run killed part-way can be taken back.
  bool done = true;
  std::vector<std::size_t> undone = {};  // files (indexes into `files`) an uninstall has taken back
};

// The record as text: a first line naming the format, then one "key<TAB>value..." line each
// for source, hash, game and state ("intent" or "done"), and one "file" line per file: folder,
// name, hash, and the backup's name and hash when there is one, one "folder" line per subfolder
// made and one "undone" line per file taken back. Hashes are XXH64 in 16 hex digits; a
// backslash or control byte of source and game is escaped ("\\", "\t", "\n", "\xHH").
std::string RecordText(const InstallRecord& record);

// The line an uninstall adds to the record once it has taken back the file `index`.
std::string UndoneLine(std::size_t index);

// Reads a record back, of this format or the first (no state: done; nothing escaped). A record
// is outside input: every line must have its exact shape, every folder must be a game subfolder
// and every name a plain file name, or nothing is taken. A last line cut short (no line end) is
// an "undone" line a killed uninstall was adding, and is left out.
std::optional<InstallRecord> ParseRecord(std::string_view text, std::string& error);

}  // namespace korvane::install
