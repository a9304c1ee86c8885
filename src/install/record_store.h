#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_record.h"
#include "platform/failure.h"

namespace korvane::install {

// Where install records are kept: $XDG_DATA_HOME/korvane/installs/, with ~/.local/share
// standing in when the variable is unset or not an absolute path. Ends with "/". Fails when
// neither names a folder (HOME unset, empty or relative): records must never land in "/".
Result<std::string> RecordsFolder();

// Writes `record` whole into `folder` (made when absent) under a name of its own: the source's
// base name, a hyphen and 8 hex digits of a hash of source and game ("DM-Foo-1a2b3c4d"), with
// "-2", "-3"... when that is taken; the file is that name with ".record". Gives the name, or
// why it could not be written.
Result<std::string> SaveRecord(const std::string& folder, const InstallRecord& record);

// Writes `record` whole over the record file at `path`: a reader finds the old text or the new.
Status RewriteRecord(const std::string& path, const InstallRecord& record);

// Adds to the record at `path` that its file `index` is taken back.
Status NoteUndone(const std::string& path, std::size_t index);

struct StoredRecord {
  std::string name;  // without ".record"
  std::string path;
  std::optional<InstallRecord> record;  // nothing when it cannot be read (see error)
  std::string error;
};

// The record called `name` (".record" may be left off); failing that, every record whose
// source's file name, with or without its extension, is `name` (letter case ignored).
std::vector<StoredRecord> FindRecords(const std::string& folder, std::string_view name);

// The record of the install of `source` (an absolute path) into `game`, finished or not.
std::optional<StoredRecord> FindRecordOf(const std::string& folder, const std::string& source,
                                         const std::string& game);

// The name of every record in `folder` (without ".record"), in no set order.
std::vector<std::string> RecordNames(const std::string& folder);

// The path of the record called `name` in `folder`.
std::string RecordPath(const std::string& folder, const std::string& name);

}  // namespace korvane::install
