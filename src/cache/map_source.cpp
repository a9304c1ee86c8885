#include "cache/map_source.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "cache/cache_names.h"
#include "platform/case_insensitive_files.h"

namespace korvane {

namespace {

constexpr char kRecordMark[] = "korvane cache source 1\n";

std::string Absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::error_code error;
  const std::filesystem::path made = std::filesystem::absolute(path, error);
  return error ? path : made.string();
}

// One line per stamp, so a path may hold any byte but the ones escaped here.
void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
}

void AppendStamp(std::string& out, const char* label, const FileStamp& stamp) {
  out += label;
  out += '\t';
  AppendEscaped(out, stamp.path);
  char numbers[80];
  std::snprintf(
      numbers, sizeof numbers, "\t%llu\t%lld.%09lld\n", static_cast<unsigned long long>(stamp.size),
      static_cast<long long>(stamp.mtime_seconds), static_cast<long long>(stamp.mtime_nanoseconds));
  out += numbers;
}

bool IsNewer(const FileStamp& stamp, const struct timespec& than) {
  if (stamp.mtime_seconds != than.tv_sec) return stamp.mtime_seconds > than.tv_sec;
  return stamp.mtime_nanoseconds > than.tv_nsec;
}

}  // namespace

std::optional<FileStamp> StampOfFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileStamp{Absolute(path), static_cast<std::uint64_t>(status.st_size),
                   status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::optional<MapSource> SourceOfFile(const std::string& path) {
  std::optional<FileStamp> stamp = StampOfFile(path);
  if (!stamp) return std::nullopt;
  return MapSource{std::move(*stamp), std::nullopt};
}

std::optional<MapSource> SourceOfMember(const std::string& archive_path, const std::string& member,
                                        std::uint64_t member_size, std::int64_t member_mtime) {
  std::optional<FileStamp> archive = StampOfFile(archive_path);
  if (!archive) return std::nullopt;
  FileStamp package{archive->path + "//" + member, member_size, member_mtime, 0};
  return MapSource{std::move(package), std::move(archive)};
}

std::string SourceFileName(const std::string& base_name) { return base_name + ".source"; }

std::vector<std::uint8_t> SourceRecordBytes(const MapSource& source) {
  std::string text = kRecordMark;
  AppendStamp(text, "package", source.package);
  if (source.archive) AppendStamp(text, "archive", *source.archive);
  return {text.begin(), text.end()};
}

Status WriteSourceRecord(const std::string& cache_folder, const std::string& base_name,
                         const MapSource& source) {
  return ReplaceFileIgnoringCase(cache_folder + SourceFileName(base_name),
                                 SourceRecordBytes(source));
}

bool EntryIsFrom(const std::string& cache_folder, const std::string& base_name,
                 const MapSource& source) {
  if (const auto recorded = ReadFileIgnoringCase(cache_folder + SourceFileName(base_name))) {
    return *recorded == SourceRecordBytes(source);
  }
  struct stat info {};
  if (::stat(ResolveIgnoringCase(cache_folder + InfoFileName(base_name)).c_str(), &info) != 0) {
    return false;
  }
  const FileStamp& file = source.archive ? *source.archive : source.package;
  return !IsNewer(file, info.st_mtim);
}

}  // namespace korvane
