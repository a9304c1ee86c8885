#include "platform/case_insensitive_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  return ReadRegularFile(ResolveIgnoringCase(path));
}

bool ReplaceFileIgnoringCase(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string* error) {
  RemoveIgnoringCase(path, ExactName::kKeep);
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) {
    if (error != nullptr) *error = Describe(path, errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error != nullptr) *error = Describe(path, n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!fd.Close()) {
    if (error != nullptr) *error = Describe(path, errno);
    return false;
  }
  return true;
}

}  // namespace korvane
