#include "install/record_store.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "catalog/content_hash.h"
#include "install/folder_files.h"
#include "platform/ascii_case.h"
#include "platform/case_insensitive_files.h"
#include "platform/descriptor_io.h"
#include "platform/folder_path.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace korvane::install {

namespace {

constexpr std::string_view kExtension = ".record";
constexpr std::size_t kMaxRecordBytes = 16 << 20;  // some 300,000 files

std::string_view StemOf(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot == 0 || dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
}

// The source's base name with only letters, digits, ".", "_" and "-" kept.
std::string BaseName(const std::string& source) {
  std::string base(StemOf(SplitPath(source).name).substr(0, 64));
  for (char& c : base) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) c = '_';
  }
  if (base.empty() || base.front() == '.') base.insert(0, "install");
  return base;
}

// The name every record of `source` in `game` begins with.
std::string NameBase(const std::string& source, const std::string& game) {
  return BaseName(source) + "-" +
         catalog::HashText(catalog::ContentHash(source + "\n" + game)).substr(0, 8);
}

StoredRecord Load(const std::string& folder, std::string name) {
  StoredRecord stored{std::move(name), {}, std::nullopt, {}};
  stored.path = RecordPath(folder, stored.name);
  const Result<std::vector<std::uint8_t>> bytes = ReadRegularFile(stored.path, kMaxRecordBytes);
  if (!bytes) {
    stored.error = "cannot be read";
    return stored;
  }
  stored.record = ParseRecord(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), stored.error);
  return stored;
}

bool MatchesSource(const StoredRecord& stored, std::string_view name) {
  if (!stored.record) return false;
  const std::string file = SplitPath(stored.record->source).name;
  return AsciiEqualIgnoringCase(file, name) || AsciiEqualIgnoringCase(StemOf(file), name);
}

}  // namespace

std::vector<std::string> RecordNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string file = entry.path().filename().string();
    if (file.ends_with(kExtension) && !file.starts_with('.')) {
      names.push_back(file.substr(0, file.size() - kExtension.size()));
    }
  }
  return names;
}

Result<std::string> RecordsFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return FolderPath(data) + "korvane/installs/";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return FailureBecause({}, {},
                          "no folder to keep the install records in: HOME is not set (or not an "
                          "absolute path) and XDG_DATA_HOME is not an absolute path");
  }
  return FolderPath(home) + ".local/share/korvane/installs/";
}

std::string RecordPath(const std::string& folder, const std::string& name) {
  return folder + name + std::string(kExtension);
}

Status RewriteRecord(const std::string& path, const InstallRecord& record) {
  const std::string text = RecordText(record);
  return ReplaceFile(path,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status NoteUndone(const std::string& path, std::size_t index) {
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  const std::string line = UndoneLine(index);
  // One write of a whole line: a kill leaves it in or out, and a line cut short is not read.
  if (!fd || !WriteAll(fd.get(), std::span(reinterpret_cast<const std::uint8_t*>(line.data()),
                                           line.size()))) {
    return FailureFromErrno({}, path);
  }
  return {};
}

Result<std::string> SaveRecord(const std::string& folder, const InstallRecord& record) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return FailureBecause({}, folder, "cannot be opened");
  const std::string text = RecordText(record);
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // A writer killed part-way leaves its temporary behind.
  RemoveLeftoverTemporaries(folder, "");
  const std::string base = NameBase(record.source, record.game);
  std::string name = base;
  Failure taken;
  for (int count = 2; count < 1000; ++count) {
    const Status written = WriteNewFile(fd.get(), name + std::string(kExtension), bytes);
    if (written) return name;
    if (written.error().cause != EEXIST) return written.error();
    taken = written.error();
    name = base + "-" + std::to_string(count);
  }
  return taken;
}

std::vector<StoredRecord> FindRecords(const std::string& folder, std::string_view name) {
  std::string exact(name);
  if (exact.ends_with(kExtension)) exact.resize(exact.size() - kExtension.size());
  std::vector<StoredRecord> found;
  const std::vector<std::string> names = RecordNames(folder);
  for (const std::string& stored : names) {
    if (stored == exact) return {Load(folder, stored)};
  }
  for (const std::string& stored : names) {
    StoredRecord record = Load(folder, stored);
    if (MatchesSource(record, name)) found.push_back(std::move(record));
  }
  return found;
}

std::optional<StoredRecord> FindRecordOf(const std::string& folder, const std::string& source,
                                         const std::string& game) {
  const std::string base = NameBase(source, game);
  for (const std::string& name : RecordNames(folder)) {
    if (!name.starts_with(base)) continue;
    StoredRecord stored = Load(folder, name);
    if (stored.record && stored.record->source == source && stored.record->game == game) {
      return stored;
    }
  }
  return std::nullopt;
}

}  // namespace korvane::install
