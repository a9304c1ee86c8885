#include "catalog/catalog_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "analysis/map_file_name.h"
#include "archive/archive_maps.h"
#include "archive/archive_needs.h"
#include "archive/container_type.h"
#include "catalog/content_hash.h"
#include "catalog/entry_writer.h"
#include "package/package_summary.h"
#include "platform/failure.h"
#include "platform/folder_path.h"
#include "platform/json_text.h"
#include "platform/unique_fd.h"

namespace korvane::catalog {

namespace {

// The archive's file as its maps' entries state it.
struct ArchiveState {
  std::string size;
  std::string mtime;
  std::string hash;  // empty until it is worked out
};

bool AllHave(const std::vector<const CatalogEntry*>& entries, std::string CatalogEntry::*member,
             const std::string& value) {
  return std::ranges::all_of(entries,
                             [&](const CatalogEntry* entry) { return entry->*member == value; });
}

// The last run's entry of a map in the archive as this run's, its id taken.
CatalogEntry& Keep(ArchiveJob& job, const ArchiveContext& context, const CatalogEntry& previous) {
  CatalogEntry& entry = job.entries.emplace_back(previous);
  const std::lock_guard lock(*context.ids_lock);
  context.ids->Take(entry.Id());
  return entry;
}

// The archive cannot be read now: its maps stay as the last run had them, the run fails.
void KeepUnread(ArchiveJob& job, const ArchiveContext& context, const Failure& cause) {
  for (const CatalogEntry* previous : job.previous) Keep(job, context, *previous);
  job.problems.push_back(cause.Text());
}

std::string MemberOf(const CatalogEntry& entry) {
  return SplitArchivePath(entry.path).value_or(ArchivedMap{}).member;
}

// Takes over the last run's entries; a map whose dependencies' basis no longer holds is checked
// again, which reads the archive once more for them.
void KeepPrevious(ArchiveJob& job, const ArchiveContext& context, const ArchiveState& state) {
  for (const CatalogEntry* previous : job.previous) {
    CatalogEntry& entry = Keep(job, context, *previous);
    entry.size = state.size;
    entry.mtime = state.mtime;
    if (!state.hash.empty()) entry.hash = state.hash;
  }
  std::vector<CatalogEntry*> stale;
  for (CatalogEntry& entry : job.entries) {
    if (!entry.needs || !context.needs->StillHolds(*entry.needs, job.file->path)) {
      stale.push_back(&entry);
    }
  }
  if (stale.empty()) return;
  const archive::ArchiveNeeds archived =
      archive::ReadArchiveNeeds(job.file->path, {}, IsArchivedMapName);
  CatalogNeeds::InArchive checker(*context.needs, job.file->path, archived);
  for (CatalogEntry* entry : stale) {
    ++job.checked;
    const std::string member = MemberOf(*entry);
    const auto map = std::ranges::find_if(
        archived.maps, [&](const archive::ArchiveNeeds::Map& map) { return map.member == member; });
    entry->needs =
        map == archived.maps.end() ? "null" : checker.Check(map->needs, FileStem(member));
  }
}

void ReadArchive(ArchiveJob& job, const ArchiveContext& context, const ArchiveState& state) {
  const std::string& path = job.file->path;
  const auto seen = [&](const std::string& member, std::span<const std::uint8_t> bytes,
                        package::ByteSource& source) {
    const std::string relative = job.file->relative + "//" + member;
    std::string id;
    {
      const std::lock_guard lock(*context.ids_lock);
      id = context.ids->Make(job.file->folder_index, relative);
    }
    CatalogEntry entry = WriteEntry({id, job.folder_json, JsonPathString(relative),
                                     path + "//" + member, SplitPath(member).name},
                                    package::ReadPackageSummary(source), context.out);
    entry.size = state.size;
    entry.mtime = state.mtime;
    entry.hash = state.hash;
    entry.map_hash = JsonString(HashText(ContentHash(bytes)));
    job.entries.push_back(std::move(entry));
    ++job.read;
  };
  const archive::ArchiveNeeds archived = archive::ReadArchiveNeeds(path, seen, IsArchivedMapName);
  // Its maps' needs are checked once the whole archive is read: a package they take from may
  // come after them.
  CatalogNeeds::InArchive checker(*context.needs, path, archived);
  for (std::size_t i = 0; i < archived.maps.size(); ++i) {
    ++job.checked;
    const archive::ArchiveNeeds::Map& map = archived.maps[i];
    job.entries[i].needs = checker.Check(map.needs, FileStem(map.member));
  }
  job.problems = archive::ReportLines(archived.report);
  if (archived.report.error.empty()) return;
  // The archive broke off: the maps it did not get to stay as the last run had them.
  for (const CatalogEntry* previous : job.previous) {
    const std::string member = MemberOf(*previous);
    if (std::ranges::none_of(archived.maps,
                             [&](const auto& map) { return map.member == member; })) {
      Keep(job, context, *previous);
    }
  }
}

}  // namespace

std::optional<ArchivedMap> SplitArchivePath(const std::string& path_json) {
  const std::optional<std::string> path = JsonStringText(path_json);
  const std::size_t at = path ? path->find("//") : std::string::npos;
  if (at == std::string::npos) return std::nullopt;
  return ArchivedMap{path->substr(0, at), path->substr(at + 2)};
}

bool IsArchivedMapName(const std::string& member) {
  return IsMapFileName(std::string_view(member).substr(member.rfind('/') + 1));
}

void CatalogueArchive(ArchiveJob& job, const ArchiveContext& context) {
  const std::string& path = job.file->path;
  const UniqueFd fd = OpenForReading(path);
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    if (!job.previous.empty()) {
      KeepUnread(job, context, FailureFromErrno("cannot read the archive", ""));
    }
    return;
  }
  ArchiveState state{std::to_string(info.st_size), JsonString(IsoUtcTime(info.st_mtim)), ""};
  // What was passed over last time is tried again: its cause may be gone.
  const bool reusable = !context.force && !job.previous.empty() && !job.previous_problems &&
                        std::ranges::all_of(job.previous, [&](const CatalogEntry* entry) {
                          return context.pictures_present(*entry);
                        });
  if (reusable && AllHave(job.previous, &CatalogEntry::size, state.size) &&
      AllHave(job.previous, &CatalogEntry::mtime, state.mtime)) {
    KeepPrevious(job, context, state);
    return;
  }
  // Only a file that was no archive last time is told by its bytes again.
  if (job.previous.empty() && !archive::IsArchiveFile(path)) return;
  const std::optional<std::uint64_t> content = HashOfDescriptor(fd.get());
  if (!content) {
    KeepUnread(job, context, FailureFromErrno("cannot read the archive", ""));
    return;
  }
  state.hash = JsonString(HashText(*content));
  if (reusable && AllHave(job.previous, &CatalogEntry::hash, state.hash)) {
    KeepPrevious(job, context, state);
    return;
  }
  ReadArchive(job, context, state);
}

}  // namespace korvane::catalog
