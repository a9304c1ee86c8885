#include "install/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "catalog/content_hash.h"
#include "platform/ascii_case.h"
#include "platform/case_insensitive_files.h"
#include "platform/descriptor_io.h"
#include "platform/unique_fd.h"

namespace korvane::install {

namespace {

bool Exists(int folder, const std::string& name) {
  struct stat st {};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The hash of a regular file's bytes, read without following a link; false when it cannot be
// read to its end.
bool HashFile(int folder, const std::string& name, std::uint64_t& hash) {
  const UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return false;
  const std::optional<std::uint64_t> found = HashOpenFile(fd.get());
  if (found) hash = *found;
  return found.has_value();
}

// Renames `from` to `to` unless `to` exists. Where the file system cannot rename so, `to` is
// made a second name of the file, which fails just the same when it exists, and `from` goes.
Status MoveNoReplace(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return FailureFromErrno({}, to);
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return FailureFromErrno({}, to);
  ::unlinkat(folder, from.c_str(), 0);
  return {};
}

}  // namespace

std::optional<std::uint64_t> HashOpenFile(int fd) {
  catalog::ContentHasher hasher;
  std::array<std::uint8_t, 1 << 16> block{};
  for (;;) {
    const ReadResult read = ReadUpTo(fd, block);
    if (!read.ok) return std::nullopt;
    hasher.Update(std::span(block).first(read.bytes));
    if (read.bytes < block.size()) return hasher.Final();
  }
}

FolderNames FolderNames::Read(int folder) {
  FolderNames names;
  const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return names;
  const UniqueDir dir(::fdopendir(copy));
  if (!dir) {
    ::close(copy);
    return names;
  }
  while (const dirent* item = ::readdir(dir.get())) {
    names.by_upper_.try_emplace(AsciiUpperCopy(item->d_name), item->d_name);
  }
  return names;
}

std::string FolderNames::OnDisk(int folder, std::string_view name) const {
  std::string asked(name);
  if (Exists(folder, asked)) return asked;
  const auto found = by_upper_.find(AsciiUpperCopy(asked));
  return found == by_upper_.end() ? asked : found->second;
}

FileState LookAt(int folder, std::string_view name, const FolderNames& names) {
  FileState state;
  state.name = names.OnDisk(folder, name);
  struct stat st {};
  if (::fstatat(folder, state.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    state.kind = errno == ENOENT ? FileState::Kind::kAbsent : FileState::Kind::kUnreadable;
  } else if (S_ISLNK(st.st_mode)) {
    state.kind = FileState::Kind::kLink;
  } else if (!S_ISREG(st.st_mode)) {
    state.kind = FileState::Kind::kOther;
  } else {
    state.kind = HashFile(folder, state.name, state.hash) ? FileState::Kind::kFile
                                                          : FileState::Kind::kUnreadable;
  }
  return state;
}

Status WriteNewFile(int folder, const std::string& name, std::span<const std::uint8_t> bytes) {
  const Result<std::string> temporary = WriteTemporaryFor(folder, name, bytes);
  if (!temporary) return temporary.error();
  return PlaceNewFile(folder, *temporary, name);
}

Status PlaceNewFile(int folder, const std::string& temporary, const std::string& name) {
  Status moved = MoveNoReplace(folder, temporary, name);
  if (!moved) ::unlinkat(folder, temporary.c_str(), 0);
  return moved;
}

Status ReplaceKeepingOld(int folder, const std::string& name, const std::string& backup,
                         std::span<const std::uint8_t> bytes) {
  const Result<std::string> temporary = WriteTemporaryFor(folder, name, bytes);
  if (!temporary) return temporary.error();
  return PlaceKeepingOld(folder, *temporary, name, backup);
}

Status PlaceKeepingOld(int folder, const std::string& temporary, const std::string& name,
                       const std::string& backup) {
  // The old file gets its second name first, so that the name never stands empty; where the
  // file system gives a file one name only, it moves there.
  const bool linked = ::linkat(folder, name.c_str(), folder, backup.c_str(), 0) == 0;
  if (!linked) {
    if (Status kept = MoveNoReplace(folder, name, backup); !kept) {
      ::unlinkat(folder, temporary.c_str(), 0);
      return kept;
    }
  }
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    Failure failure = FailureFromErrno({}, name);
    ::unlinkat(folder, temporary.c_str(), 0);
    if (linked) {
      ::unlinkat(folder, backup.c_str(), 0);
    } else {
      static_cast<void>(MoveNoReplace(folder, backup, name));  // the old file back, if it can
    }
    return failure;
  }
  return {};
}

Status MoveToFreeName(int folder, const std::string& from, const std::string& to) {
  return MoveNoReplace(folder, from, to);
}

Status RemoveFile(int folder, const std::string& name) {
  if (::unlinkat(folder, name.c_str(), 0) == 0) return {};
  return FailureFromErrno({}, name);
}

std::string FreeBackupName(int folder, const std::string& name, const FolderNames& names) {
  const std::string base = name + ".korvane-backup";
  std::string candidate = base;
  for (int count = 2; Exists(folder, names.OnDisk(folder, candidate)); ++count) {
    candidate = base + "-" + std::to_string(count);
  }
  return candidate;
}

}  // namespace korvane::install
