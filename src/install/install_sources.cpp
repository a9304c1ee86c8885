#include "install/install_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "archive/container_type.h"
#include "catalog/content_hash.h"
#include "install/folder_files.h"
#include "package/byte_source.h"
#include "platform/descriptor_io.h"
#include "platform/folder_path.h"
#include "platform/unique_fd.h"

namespace korvane::install {

namespace {

bool IsUmod(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> source =
      package::FileByteSource::Open(path);
  return source &&
         archive::ContainerOf(**source, SplitPath(path).name) == archive::Container::kUmod;
}

// One file's bytes as they stream by: hashed, their tag looked at, staged when asked.
class FileIntake {
 public:
  FileIntake(std::string member, Place place, const StageIn& stage_in, StagingBudget& budget)
      : file_{std::move(member), std::move(place), 0, false, {}} {
    const int folder = stage_in ? stage_in(file_.place) : -1;
    if (folder >= 0) writer_.emplace(folder, file_.place.name, budget);
  }

  void Take(std::span<const std::uint8_t> bytes) {
    if (head_.size() < 4) {
      head_.insert(head_.end(), bytes.begin(),
                   bytes.begin() + static_cast<std::ptrdiff_t>(
                                       std::min<std::size_t>(bytes.size(), 4 - head_.size())));
    }
    hasher_.Update(bytes);
    if (writer_) writer_->Write(bytes);
  }

  SourceFile Finish() && {
    file_.hash = hasher_.Final();
    file_.package_tag = HasPackageTag(head_);
    if (writer_) file_.staged = std::move(*writer_).Finish();
    return std::move(file_);
  }

 private:
  SourceFile file_;
  std::vector<std::uint8_t> head_;
  catalog::ContentHasher hasher_;
  std::optional<StagingWriter> writer_;
};

void ReadArchive(const std::string& path, const archive::Limits& limits, const StageIn& stage_in,
                 StagingBudget& budget, SourceRead& read) {
  const bool by_folder = IsUmod(path);
  const auto wanted = [&](const archive::MemberInfo& member) {
    Place place = PlaceFor(member.name, by_folder);
    if (!place.folder.empty()) return true;
    read.files.push_back({member.name, std::move(place), 0, false, {}});
    return false;
  };
  std::optional<FileIntake> intake;
  archive::MemberStream stream;
  stream.begin = [&](const archive::MemberInfo& member) {
    intake.emplace(member.name, PlaceFor(member.name, by_folder), stage_in, budget);
  };
  stream.bytes = [&](std::span<const std::uint8_t> bytes) { intake->Take(bytes); };
  stream.end = [&](bool whole) {
    if (whole) read.files.push_back(std::move(*intake).Finish());
    intake.reset();
  };
  // The archive's hash from the bytes the reader takes: read once, not once more for it.
  catalog::ContentHasher file_hasher;
  archive::ArchiveReport report = archive::StreamMembers(
      path, wanted, stream, limits,
      [&file_hasher](std::span<const std::uint8_t> bytes) { file_hasher.Update(bytes); });
  read.hash = file_hasher.Final();
  read.error = std::move(report.error);
  read.skipped = std::move(report.skipped);
}

void ReadPlainFile(int fd, const std::string& path, std::uint64_t size,
                   const archive::Limits& limits, const StageIn& stage_in, StagingBudget& budget,
                   SourceRead& read) {
  if (size > limits.member_bytes) {
    read.hash = HashOpenFile(fd).value_or(0);
    read.error = "cannot be read";
    return;
  }
  const std::string name = SplitPath(path).name;
  FileIntake intake(name, PlaceFor(name, false), stage_in, budget);
  std::vector<std::uint8_t> block(1u << 20);
  for (std::uint64_t total = 0;;) {
    const ReadResult got = ReadUpTo(fd, block);
    total += got.bytes;
    if (!got.ok || total > limits.member_bytes) {
      read.error = "cannot be read";
      return;
    }
    intake.Take(std::span(block).first(got.bytes));
    if (got.bytes < block.size()) break;
  }
  read.files.push_back(std::move(intake).Finish());
  read.hash = read.files.back().hash;  // the file is its one member
}

}  // namespace

SourceRead ReadSource(const std::string& path, const archive::Limits& limits,
                      const StageIn& stage_in, StagingBudget& budget) {
  SourceRead read;
  // Looked at before a byte is read: a device reads for ever, and a link may lead anywhere.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    read.error = "cannot be read";
    return read;
  }
  if (!S_ISREG(st.st_mode)) {
    read.error = S_ISLNK(st.st_mode)   ? "a link; name the file it leads to"
                 : S_ISDIR(st.st_mode) ? "a folder; name the archives or packages in it"
                                       : "not a regular file (a device or a pipe); never read";
    return read;
  }
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    read.error = "cannot be read";
    return read;
  }
  if (archive::IsArchiveFile(path)) {
    ReadArchive(path, limits, stage_in, budget, read);
  } else {
    ReadPlainFile(fd.get(), path, static_cast<std::uint64_t>(st.st_size), limits, stage_in, budget,
                  read);
  }
  return read;
}

}  // namespace korvane::install
