#include "install/install_sources.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "archive/container_type.h"
#include "install/folder_files.h"
#include "package/byte_source.h"
#include "platform/folder_path.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace korvane::install {

namespace {

bool IsUmod(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> source =
      package::FileByteSource::Open(path);
  return source &&
         archive::ContainerOf(**source, SplitPath(path).name) == archive::Container::kUmod;
}

void ReadArchive(const std::string& path, const archive::Limits& limits, SourceRead& read) {
  const bool by_folder = IsUmod(path);
  const auto wanted = [&](const archive::MemberInfo& member) {
    Place place = PlaceFor(member.name, by_folder);
    if (!place.folder.empty()) return true;
    read.files.push_back({member.name, std::move(place), {}});
    return false;
  };
  const auto take = [&](const archive::MemberInfo& member, std::vector<std::uint8_t> bytes) {
    read.files.push_back({member.name, PlaceFor(member.name, by_folder), std::move(bytes)});
  };
  archive::ArchiveReport report = archive::ReadMembers(path, wanted, take, limits);
  read.error = std::move(report.error);
  read.skipped = std::move(report.skipped);
}

void ReadPlainFile(const std::string& path, const archive::Limits& limits, SourceRead& read) {
  Result<std::vector<std::uint8_t>> bytes = ReadRegularFile(path, limits.member_bytes);
  if (!bytes) {
    read.error = "cannot be read";
    return;
  }
  const std::string name = SplitPath(path).name;
  read.files.push_back({name, PlaceFor(name, false), std::move(*bytes)});
}

}  // namespace

SourceRead ReadSource(const std::string& path, const archive::Limits& limits) {
  SourceRead read;
  // Looked at before a byte is read: a device reads for ever, and a link may lead anywhere.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    read.error = "cannot be read";
    return read;
  }
  if (!S_ISREG(st.st_mode)) {
    read.error = S_ISLNK(st.st_mode)  ? "a link; name the file it leads to"
                 : S_ISDIR(st.st_mode) ? "a folder; name the archives or packages in it"
                                       : "not a regular file (a device or a pipe); never read";
    return read;
  }
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const bool regular = fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  const std::optional<std::uint64_t> hash = regular ? HashOpenFile(fd.get()) : std::nullopt;
  if (!hash) {
    read.error = "cannot be read";
    return read;
  }
  read.hash = *hash;
  if (archive::IsArchiveFile(path)) {
    ReadArchive(path, limits, read);
  } else {
    ReadPlainFile(path, limits, read);
  }
  return read;
}

}  // namespace korvane::install
