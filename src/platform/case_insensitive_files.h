#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

// Files named without regard to ASCII letter case: "B_0.dds" and "B_0.DDS" are one file. A name
// is never a pattern (a map may be called "DM-[x]*"). Every path here is a folder ending in "/"
// followed by a file name.

// True when `path` names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// The existing file whose name matches the path's name ignoring case (the exact name first);
// the path itself when there is none.
std::string ResolveIgnoringCase(const std::string& path);

// True when a file whose name matches the path's name ignoring case exists and can be read.
bool FileExistsIgnoringCase(const std::string& path);

enum class ExactName { kRemove, kKeep };

// Removes every regular file whose name matches the path's name ignoring case; the one named
// exactly so goes too unless `exact` keeps it.
void RemoveIgnoringCase(const std::string& path, ExactName exact = ExactName::kRemove);

// Reads the file found by ResolveIgnoringCase; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileIgnoringCase(const std::string& path);

// Replaces the file at `path` by `bytes`, first removing the names that differ from it only in
// case, so that afterwards the file has exactly this name. The file appears whole or not at
// all: it is written under a temporary name (see IsTemporaryName) and renamed into place; a
// link or another non-regular file of that name is replaced, never written through. On
// failure the name keeps what it held, and `error` (when given) gets the reason, with the path.
bool ReplaceFileIgnoringCase(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string* error = nullptr);

// The temporary names of ReplaceFileIgnoringCase: "." + name + kTemporaryMark + process and
// count + kTemporaryEnd. One left by a run that was killed is never a cache file.
inline constexpr char kTemporaryMark[] = ".korvane-";
inline constexpr char kTemporaryEnd[] = ".part";
bool IsTemporaryName(const std::string& name);

// Removes from `folder` the temporaries of names beginning with `name_start` (letter case
// ignored) whose writing process has ended: a run killed part-way leaves them behind.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name_start);

}  // namespace korvane
