#include "platform/case_insensitive_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/descriptor_io.h"
#include "platform/file_exists.h"
#include "platform/folder_name_index.h"
#include "platform/folder_path.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace korvane {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

std::vector<std::string> NamesMatching(const FolderAndName& split) {
  return FolderNamesMatching(split.folder, split.name);
}

}  // namespace

std::string ResolveIgnoringCase(const std::string& path) {
  if (IsRegularFile(path)) return path;
  const FolderAndName split = SplitPath(path);
  for (const std::string& name : NamesMatching(split)) {
    if (IsRegularFile(split.folder + name)) return split.folder + name;
  }
  return path;
}

std::optional<std::string> FindNameIgnoringCase(const std::string& folder,
                                                const std::string& name) {
  const std::string prefix = FolderPath(folder);
  struct stat st {};
  if (::stat((prefix + name).c_str(), &st) == 0) return name;
  const UniqueDir dir = OpenFolder(prefix);
  if (!dir) return std::nullopt;
  while (const dirent* item = ::readdir(dir.get())) {
    if (AsciiEqualIgnoringCase(item->d_name, name)) return item->d_name;
  }
  return std::nullopt;
}

bool FileExistsIgnoringCase(const std::string& path) {
  return FileExists(ResolveIgnoringCase(path));
}

void RemoveIgnoringCase(const std::string& path, ExactName exact) {
  const FolderAndName split = SplitPath(path);
  for (const std::string& name : NamesMatching(split)) {
    if (exact == ExactName::kKeep && name == split.name) continue;
    const std::string full = split.folder + name;
    if (IsRegularFile(full)) ::unlink(full.c_str());
  }
}

std::optional<std::vector<std::uint8_t>> ReadFileIgnoringCase(const std::string& path) {
  Result<std::vector<std::uint8_t>> bytes = ReadRegularFile(ResolveIgnoringCase(path));
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

namespace {

std::atomic<unsigned> temporary_count{0};

// A name in the same folder that no cache pattern matches (a leading dot) and no other process
// or write uses (the process id and a count).
std::string TemporaryPath(const FolderAndName& split) {
  return split.folder + TemporaryNameFor(split.name);
}

WriteInterruption& Interruption() {
  static WriteInterruption interruption;
  return interruption;
}

}  // namespace

std::string TemporaryNameFor(const std::string& name) {
  return "." + name + kTemporaryMark + std::to_string(::getpid()) + "-" +
         std::to_string(temporary_count.fetch_add(1)) + kTemporaryEnd;
}

thread_local FailedWriteWatch* FailedWriteWatch::current = nullptr;

FailedWriteWatch::FailedWriteWatch() : outer_(std::exchange(current, this)) {}

FailedWriteWatch::~FailedWriteWatch() { current = outer_; }

void FailedWriteWatch::Note(const Failure& failure) {
  if (!first_failure_) first_failure_ = failure;
  if (outer_ != nullptr) outer_->Note(failure);
}

void InterruptWritesForTesting(WriteInterruption interruption) {
  Interruption() = std::move(interruption);
}

void NoteFailedWrite(const Failure& failure) {
  if (FailedWriteWatch::current != nullptr) FailedWriteWatch::current->Note(failure);
}

Result<std::string> WriteTemporaryFor(int folder, const std::string& path,
                                      std::span<const std::uint8_t> bytes) {
  std::string temporary = TemporaryPath(SplitPath(path));
  UniqueFd fd(::openat(folder, temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd) return FailureFromErrno({}, path);
  // Takes the failure already made: the clean-up may change errno, never the cause.
  const auto fail = [&](Failure failure) -> Result<std::string> {
    ::unlinkat(folder, temporary.c_str(), 0);
    return failure;
  };
  const std::size_t half = bytes.size() / 2;
  if (!WriteAll(fd.get(), bytes.first(half))) return fail(FailureFromErrno({}, path));
  if (const WriteInterruption& interruption = Interruption(); interruption) {
    if (const int cause = interruption(path); cause != 0) {
      return fail(FailureWithCause({}, path, cause));
    }
  }
  if (!WriteAll(fd.get(), bytes.subspan(half))) return fail(FailureFromErrno({}, path));
  if (!fd.Close()) return fail(FailureFromErrno({}, path));
  return temporary;
}

namespace {

Status Replace(const std::string& path, std::span<const std::uint8_t> bytes,
               ExactName only_this_name) {
  // Written whole under a temporary name, then renamed over the name: a run killed or a disk
  // that fills never leaves a cut file under the real name, and the rename replaces a link or
  // a pipe of that name instead of writing through it.
  const Result<std::string> temporary = WriteTemporaryFor(AT_FDCWD, path, bytes);
  if (!temporary) return temporary.error();
  if (only_this_name == ExactName::kRemove) RemoveIgnoringCase(path, ExactName::kKeep);
  if (::rename(temporary->c_str(), path.c_str()) != 0) {
    Failure failure = FailureFromErrno({}, path);
    ::unlink(temporary->c_str());
    return failure;
  }
  return {};
}

Status Noted(Status replaced) {
  if (!replaced) NoteFailedWrite(replaced.error());
  return replaced;
}

}  // namespace

Status ReplaceFileIgnoringCase(const std::string& path, std::span<const std::uint8_t> bytes) {
  return Noted(Replace(path, bytes, ExactName::kRemove));
}

Status ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  return Noted(Replace(path, bytes, ExactName::kKeep));
}

bool IsTemporaryName(const std::string& name) {
  return name.starts_with('.') && name.find(kTemporaryMark) != std::string::npos &&
         name.ends_with(kTemporaryEnd);
}

void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name_start) {
  const auto left_by_a_finished_run = [](const std::string& name) {
    if (!IsTemporaryName(name)) return false;
    const std::size_t digits = name.rfind(kTemporaryMark) + std::strlen(kTemporaryMark);
    const long pid = std::strtol(name.c_str() + digits, nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
  };
  for (const std::string& name :
       FolderNamesStartingWith(folder, "." + name_start, left_by_a_finished_run)) {
    if (IsRegularFile(folder + name)) ::unlink((folder + name).c_str());
  }
}

}  // namespace korvane
