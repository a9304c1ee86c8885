#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace korvane {

// Files named without regard to ASCII letter case: "B_0.dds" and "B_0.DDS" are one file. A name
// is never a pattern (a map may be called "DM-[x]*"). Every path here is a folder ending in "/"
// followed by a file name.

// True when `path` names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// The existing file whose name matches the path's name ignoring case (the exact name first);
// the path itself when there is none.
std::string ResolveIgnoringCase(const std::string& path);

// The name of the entry of `folder` (any kind, links followed) called `name`: that name when it
// exists, otherwise the first one equal to it ignoring ASCII case; nothing when there is none.
std::optional<std::string> FindNameIgnoringCase(const std::string& folder, const std::string& name);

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
// failure the name keeps what it held and the Failure names the path and the write's cause.
Status ReplaceFileIgnoringCase(const std::string& path, std::span<const std::uint8_t> bytes);

// The same whole-or-nothing replacement for a folder the user keeps: names that differ only in
// case are other files there and stay.
Status ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The first half of those replacements: writes `bytes` whole to a fresh temporary beside
// `path` (taken from the folder open as `folder`, or AT_FDCWD) and gives its path, for the
// caller to rename into place. On failure none is left, and the Failure names `path`.
Result<std::string> WriteTemporaryFor(int folder, const std::string& path,
                                      std::span<const std::uint8_t> bytes);

// Notes the first write of this thread that fails while the watch lives. The conversions of an
// export run through several steps that each carry on after a failed write; the export must
// still learn that one failed, and why.
class FailedWriteWatch {
 public:
  FailedWriteWatch();
  ~FailedWriteWatch();
  FailedWriteWatch(const FailedWriteWatch&) = delete;
  FailedWriteWatch& operator=(const FailedWriteWatch&) = delete;

  // The first write that failed, as ReplaceFileIgnoringCase gave it; nothing when none did.
  const std::optional<Failure>& first_failure() const { return first_failure_; }

 private:
  friend void NoteFailedWrite(const Failure& failure);
  void Note(const Failure& failure);

  static thread_local FailedWriteWatch* current;
  FailedWriteWatch* outer_;
  std::optional<Failure> first_failure_;
};

// Tests stop a write part-way to see what a disk filling up or a run killed there leaves
// behind: called with the path once half of its bytes are in the temporary file; answers 0 to
// go on, or the error number the write then fails with (or throws, as a kill would, leaving the
// temporary). Unset in the programs.
using WriteInterruption = std::function<int(const std::string& path)>;
void InterruptWritesForTesting(WriteInterruption interruption);

// The temporary names of ReplaceFileIgnoringCase: "." + name + kTemporaryMark + process and
// count + kTemporaryEnd. One left by a run that was killed is never a cache file.
inline constexpr char kTemporaryMark[] = ".korvane-";
inline constexpr char kTemporaryEnd[] = ".part";
bool IsTemporaryName(const std::string& name);
// A fresh temporary name for a file to be called `name`, in the same folder.
std::string TemporaryNameFor(const std::string& name);

// Removes from `folder` the temporaries of names beginning with `name_start` (letter case
// ignored) whose writing process has ended: a run killed part-way leaves them behind.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name_start);

}  // namespace korvane
