#include "convert/cache_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "convert/folder_names.h"
#include "platform/file_exists.h"
#include "platform/folder_path.h"

namespace korvane {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

std::vector<std::string> NamesMatching(const FolderAndName& split) {
  return FolderNamesMatching(split.folder, split.name);
}

// Removes the names that differ from the path's name only in case, keeping the exact one.
void RemoveCaseVariants(const std::string& path) {
  const FolderAndName split = SplitPath(path);
  for (const std::string& name : NamesMatching(split)) {
    const std::string full = split.folder + name;
    if (name != split.name && IsRegularFile(full)) ::unlink(full.c_str());
  }
}

std::string Describe(const std::string& path, int error_number) {
  return path + ": " + std::strerror(error_number);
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

bool CacheFileExists(const std::string& path) { return FileExists(ResolveIgnoringCase(path)); }

void RemoveIgnoringCase(const std::string& path) {
  const FolderAndName split = SplitPath(path);
  for (const std::string& name : NamesMatching(split)) {
    const std::string full = split.folder + name;
    if (IsRegularFile(full)) ::unlink(full.c_str());
  }
}

std::optional<std::vector<std::uint8_t>> ReadCacheFile(const std::string& path) {
  const std::string found = ResolveIgnoringCase(path);
  // Non-blocking so that a pipe with no writer is turned away below instead of waited on.
  const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // Read to the real end, whatever the size said: the file may change meanwhile.
  std::size_t filled = 0;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);  // one more byte sees the end
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  ::close(fd);
  return bytes;
}

bool WriteCacheFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string* error) {
  RemoveCaseVariants(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error != nullptr) *error = Describe(path, errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error != nullptr) *error = Describe(path, n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    if (error != nullptr) *error = Describe(path, errno);
    return false;
  }
  return true;
}

std::string ReplaceLastThree(const std::string& name, const std::string& extension) {
  const std::size_t keep = name.size() >= 3 ? name.size() - 3 : 0;
  return name.substr(0, keep) + extension;
}

}  // namespace korvane
