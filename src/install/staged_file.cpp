#include "install/staged_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/case_insensitive_files.h"
#include "platform/descriptor_io.h"

namespace korvane::install {

namespace {

// Larger files go to an unnamed file: held in memory, thousands of them would add up.
constexpr std::size_t kHeldFileBytes = 256u << 10;

// Each unnamed file keeps a descriptor open until the plan is carried out; an archive of
// thousands of large members needs more than the usual soft limit, so it is raised to the hard
// one, once.
UniqueFd OpenUnnamed(int folder) {
  static bool raised = false;
  for (;;) {
    UniqueFd fd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644));
    if (fd || errno != EMFILE || raised) return fd;
    raised = true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return fd;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return fd;
  }
}

// Gives the unnamed file open as `file` the name `temporary` in `folder`.
bool LinkUnnamed(int file, int folder, const std::string& temporary) {
  if (::linkat(file, "", folder, temporary.c_str(), AT_EMPTY_PATH) == 0) return true;
  // Without the capability AT_EMPTY_PATH asks for, the descriptor's name in /proc does it.
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  return ::linkat(AT_FDCWD, self.c_str(), folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Copies the unnamed file to a new file `temporary` in `folder`: for a folder on another file
// system than the one it was made on.
Status CopyUnnamed(int file, int folder, const std::string& temporary, const std::string& name) {
  UniqueFd out(::openat(folder, temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out) return FailureFromErrno({}, name);
  std::array<std::uint8_t, 1 << 16> block{};
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(file, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !WriteAll(out.get(), std::span(block).first(static_cast<std::size_t>(got)))) {
      Failure failure = FailureFromErrno({}, name);
      ::unlinkat(folder, temporary.c_str(), 0);
      return failure;
    }
    if (got == 0) break;
    at += got;
  }
  if (!out.Close()) {
    Failure failure = FailureFromErrno({}, name);
    ::unlinkat(folder, temporary.c_str(), 0);
    return failure;
  }
  return {};
}

}  // namespace

Result<std::string> StagedFile::PutBeside(int folder, const std::string& name) const {
  if (failure_) return *failure_;
  if (!kept_) return FailureBecause({}, name, "its bytes were not kept");
  if (!file_) return WriteTemporaryFor(folder, name, bytes_);
  std::string temporary = TemporaryNameFor(name);
  if (LinkUnnamed(file_.get(), folder, temporary)) return temporary;
  if (Status copied = CopyUnnamed(file_.get(), folder, temporary, name); !copied) {
    return copied.error();
  }
  return temporary;
}

StagingWriter::StagingWriter(int folder, std::string name, StagingBudget& budget)
    : folder_(folder), name_(std::move(name)), budget_(budget) {
  staged_.kept_ = true;
}

bool StagingWriter::Spill() {
  UniqueFd file = OpenUnnamed(folder_);
  if (!file) {
    // Only a file system without unnamed files is made up for in memory; any other cause
    // (a folder that may not be written) would fail the write in place just the same.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      staged_.failure_ = FailureFromErrno({}, name_);
      staged_.bytes_ = {};
    }
    return false;
  }
  if (!WriteAll(file.get(), staged_.bytes_)) {
    staged_.failure_ = FailureFromErrno({}, name_);
  }
  staged_.bytes_ = {};
  staged_.file_ = std::move(file);
  return true;
}

void StagingWriter::Write(std::span<const std::uint8_t> bytes) {
  if (staged_.failure_) return;
  if (!staged_.file_) {
    const std::uint64_t room = std::min<std::uint64_t>(kHeldFileBytes, budget_.left);
    if (memory_only_ || staged_.bytes_.size() + bytes.size() <= room) {
      staged_.bytes_.insert(staged_.bytes_.end(), bytes.begin(), bytes.end());
      return;
    }
    if (!Spill()) {
      if (staged_.failure_) return;
      memory_only_ = true;
      staged_.bytes_.insert(staged_.bytes_.end(), bytes.begin(), bytes.end());
      return;
    }
    if (staged_.failure_) return;
  }
  if (!WriteAll(staged_.file_.get(), bytes)) staged_.failure_ = FailureFromErrno({}, name_);
}

StagedFile StagingWriter::Finish() && {
  if (!staged_.file_) {
    budget_.left -= std::min<std::uint64_t>(budget_.left, staged_.bytes_.size());
  }
  if (staged_.failure_) staged_.file_ = {};
  return std::move(staged_);
}

}  // namespace korvane::install
