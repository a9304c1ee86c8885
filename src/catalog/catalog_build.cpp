#include "catalog/catalog_build.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "analysis/game_label.h"
#include "catalog/catalog_archive.h"
#include "catalog/catalog_entry.h"
#include "catalog/catalog_json.h"
#include "catalog/catalog_needs.h"
#include "catalog/content_hash.h"
#include "catalog/entry_writer.h"
#include "catalog/package_ids.h"
#include "catalog/package_walk.h"
#include "catalog/page_data.h"
#include "catalog/png_file.h"
#include "catalog/web_page.h"
#include "package/byte_source.h"
#include "package/package_summary.h"
#include "platform/case_insensitive_files.h"
#include "platform/folder_lock.h"
#include "platform/folder_path.h"
#include "platform/json_text.h"
#include "platform/parallel_for.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace korvane::catalog {

const char* const kCatalogFiles[7] = {"catalog.json", "catalog.js", "index.html", "page.css",
                                      "maps.js",      "grid.js",    "page.js"};

namespace {

// Every file the catalogue writes at its top names its writer near its start, which is how
// a later run tells them from a user's files of the same name.
constexpr char kWriterMark[] = "korvane-cli catalog";

// The member of catalog.json, after "maps", that names the archives a run passed members over in.
constexpr char kArchiveProblems[] = "archive_problems";

// A file of the catalogue as text; nothing when it is not a regular file that can be read.
std::optional<std::string> ReadText(const std::string& path) {
  const Result<std::vector<std::uint8_t>> bytes = ReadRegularFile(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Whole or not at all, as every file of the catalogue.
Status WriteText(const std::string& path, std::string_view text) {
  return WriteCatalogFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Why the package could not be read, as its entry tells it: the entry names the package.
Failure Unread(Failure failure) {
  failure.what = "cannot read the package";
  failure.path.clear();
  return failure;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

struct Job {
  const FoundPackage* package;
  std::string id;
  std::string folder_json;  // the folder argument as JSON text
  std::string path_json;    // the relative path as JSON text
  const CatalogEntry* previous = nullptr;
  CatalogEntry entry;
  bool read = false;
  bool checked = false;
};

class Builder {
 public:
  Builder(const CatalogOptions& options, CatalogObserver& observer)
      : options_(options), observer_(observer), out_(options.out) {
    if (!out_.ends_with('/')) out_ += '/';
  }

  CatalogReport Run();

 private:
  bool Prepare();
  bool ReadPrevious();
  // Removes the pictures of this program's naming that the new catalogue does not name.
  void RemoveUnnamedPictures(const std::set<std::string>& kept);
  void Catalogue(Job& job);
  // Keeps the entry's "needs" when it still holds, else checks the map's dependencies again,
  // reading them from `source` when the package is open already.
  void CheckNeeds(Job& job, package::ByteSource* source);
  bool Reusable(const Job& job) const;
  // Reads the package from `source` (unless `failure` says why there is none) and writes its
  // pictures and its entry.
  void ReadAndWrite(Job& job, package::ByteSource* source, const std::optional<Failure>& failure);
  std::string CatalogText(const std::vector<const CatalogEntry*>& entries,
                          const std::vector<ArchiveJob>& archives,
                          const std::string& generated) const;
  // The archives among the files that are neither maps nor packages, each with the last run's
  // entries of its maps.
  std::vector<ArchiveJob> ArchiveJobs(const std::vector<FoundPackage>& others) const;
  // The steps of a run: each package found with the last run's entry for it, everything
  // read (or taken over), the report's counts, the new files, the old pictures let go.
  std::vector<Job> MatchPackages(const PackageWalk& walk,
                                 const std::vector<std::string>& ids) const;
  void ReadAll(std::vector<Job>& jobs, std::vector<ArchiveJob>& archives,
               const std::vector<std::string>& ids);
  std::vector<const CatalogEntry*> Tally(const std::vector<Job>& jobs,
                                         const std::vector<ArchiveJob>& archives);
  bool WriteCatalogue(const std::vector<const CatalogEntry*>& entries,
                      const std::vector<ArchiveJob>& archives);
  void Prune(const std::vector<const CatalogEntry*>& entries);

  const CatalogOptions& options_;
  CatalogObserver& observer_;
  std::string out_;
  std::optional<FolderLock> out_lock_;  // one run at a time in `out`, for the whole run
  // The last run's entries that may be taken over, and the "id" of each of its entries (none
  // where it has no such member), valid or not.
  std::vector<CatalogEntry> previous_;
  std::vector<std::optional<std::string>> previous_ids_;
  // The archives (folder and path, as JSON texts) in which the last run passed members over.
  std::set<std::pair<std::string, std::string>> previous_archive_problems_;
  std::optional<CatalogNeeds> needs_;
  CatalogReport report_;
  std::mutex lock_;
};

bool Builder::Prepare() {
  std::error_code error;
  std::filesystem::create_directories(out_, error);
  if (error) {
    report_.fatal = FailureWithCause("cannot create", out_, error.value());
    return false;
  }
  // Another run here would clear this one's temporaries and pictures as leftovers.
  bool told = false;
  out_lock_.emplace(FolderLock::Acquire(out_, [&] {
    if (!std::exchange(told, true)) {
      observer_.Problem(out_ + ": another catalogue run is writing here; waiting for it");
    }
  }));
  std::vector<std::string> unmarked;
  bool marked_page = false;
  for (const char* name : kCatalogFiles) {
    const std::string path = out_ + name;
    if (!Exists(path)) continue;
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
      report_.fatal = FailureFromErrno("cannot read", path);
      return false;
    }
    if (text->substr(0, 512).find(kWriterMark) == std::string::npos) {
      unmarked.push_back(name);
    } else if (name != std::string_view("catalog.json")) {
      marked_page = true;
    }
  }
  for (const std::string& name : unmarked) {
    // Earlier versions wrote catalog.json without the mark; their page beside it says whose
    // it is, and each entry is checked before it is taken over anyway.
    if (name == "catalog.json" && marked_page) continue;
    report_.fatal = FailureBecause(
        "", "", out_ + name + " was not written by a catalogue; choose another output folder");
    return false;
  }
  if (!ReadPrevious()) return false;
  for (const char* folder : {"shots", "thumbs"}) {
    const std::string path = out_ + folder;
    std::filesystem::create_directory(path, error);
    struct stat info {};
    if (error || ::lstat(path.c_str(), &info) != 0) {
      report_.fatal = FailureWithCause("cannot create", path, error ? error.value() : errno);
      return false;
    }
    // Through a link the pictures would be written and removed outside the output folder.
    if (!S_ISDIR(info.st_mode)) {
      report_.fatal = FailureBecause(
          "", "", path + " is not a folder of its own (a link?); choose another output folder");
      return false;
    }
    RemoveLeftoverTemporaries(path + "/", "");
  }
  RemoveLeftoverTemporaries(out_, "");
  return true;
}

bool Builder::ReadPrevious() {
  const std::optional<std::string> json = ReadText(out_ + "catalog.json");
  if (!json) return true;
  std::optional<std::vector<JsonObject>> maps = ParseCatalogMaps(*json);
  if (!maps) {
    // Ours by its mark, but damaged: nothing in it is worth keeping.
    observer_.Problem(out_ + "catalog.json is damaged; every package is read again");
    return true;
  }
  for (const JsonObject& map : *maps) {
    const std::string* id = map.Find("id");
    previous_ids_.push_back(id != nullptr ? std::optional(*id) : std::nullopt);
    // Anything else is read again: an entry of a catalogue older than the game label, or one
    // edited by hand, whose values would spoil the new files and whose names could be anyone's.
    if (Result<CatalogEntry> entry = CatalogEntry::FromJson(map)) {
      previous_.push_back(std::move(*entry));
    }
  }
  const std::optional<JsonObject> top = ParseJsonObject(*json);
  const std::string* problems = top ? top->Find(kArchiveProblems) : nullptr;
  const std::vector<std::string_view> archives =
      problems ? JsonArrayElements(*problems).value_or(std::vector<std::string_view>{})
               : std::vector<std::string_view>{};
  for (const std::string_view element : archives) {
    const std::optional<JsonObject> archive = ParseJsonObject(element);
    const std::string* folder = archive ? archive->Find("folder") : nullptr;
    const std::string* path = archive ? archive->Find("path") : nullptr;
    if (folder != nullptr && path != nullptr) previous_archive_problems_.emplace(*folder, *path);
  }
  return true;
}

void Builder::RemoveUnnamedPictures(const std::set<std::string>& kept) {
  for (const char* folder : {"shots", "thumbs"}) {
    const std::string path = out_ + folder + "/";
    const auto ours = std::string_view(folder) == "shots" ? IsShotFileName : IsThumbFileName;
    const UniqueDir dir = OpenFolder(path);
    if (!dir) continue;
    std::vector<std::string> unnamed;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (ours(name) && !kept.contains(folder + ("/" + name))) unnamed.push_back(name);
    }
    for (const std::string& name : unnamed) {
      if (::unlink((path + name).c_str()) != 0 && errno != ENOENT) {
        observer_.Problem(path + name + ": " + FailureFromErrno("cannot remove", "").Text());
      }
    }
  }
}

bool Builder::Reusable(const Job& job) const {
  if (options_.force || job.previous == nullptr) return false;
  for (const std::string& picture : job.previous->Pictures()) {
    if (!Exists(out_ + picture)) return false;
  }
  return true;
}

void Builder::Catalogue(Job& job) {
  const std::string& path = job.package->path;
  struct stat info {};
  const UniqueFd fd = OpenForReading(path);
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ReadAndWrite(job, nullptr, Unread(FailureFromErrno({}, {})));
    return;
  }
  const std::string size = std::to_string(info.st_size);
  const std::string mtime = JsonString(IsoUtcTime(info.st_mtim));
  const bool reusable = Reusable(job);
  if (reusable && job.previous->size == size && job.previous->mtime == mtime) {
    job.entry = *job.previous;
    CheckNeeds(job, nullptr);
    return;
  }
  const std::optional<std::uint64_t> content = HashOfDescriptor(fd.get());
  if (!content) {
    ReadAndWrite(job, nullptr, Unread(FailureFromErrno({}, {})));
    return;
  }
  const std::string hash = JsonString(HashText(*content));
  if (reusable && job.previous->hash == hash) {
    job.entry = *job.previous;
    CheckNeeds(job, nullptr);
  } else {
    // Only the ranges the tables point at are read: a huge package costs no more memory.
    const Result<std::unique_ptr<package::FileByteSource>> opened =
        package::FileByteSource::Open(path);
    package::ByteSource* const source = opened ? opened->get() : nullptr;
    ReadAndWrite(job, source, opened ? std::nullopt : std::optional(Unread(opened.error())));
    CheckNeeds(job, source);
  }
  job.entry.size = size;
  job.entry.mtime = mtime;
  job.entry.hash = hash;
  job.entry.map_hash = hash;  // a loose map is its file
}

void Builder::CheckNeeds(Job& job, package::ByteSource* source) {
  if (job.entry.needs && needs_->StillHolds(*job.entry.needs)) return;
  job.checked = true;
  std::unique_ptr<package::FileByteSource> opened;
  if (source == nullptr) {
    if (auto file = package::FileByteSource::Open(job.package->path)) opened = std::move(*file);
    source = opened.get();
  }
  job.entry.needs =
      source != nullptr ? needs_->Check(*source, FileStem(job.package->path)) : "null";
}

void Builder::ReadAndWrite(Job& job, package::ByteSource* source,
                           const std::optional<Failure>& failure) {
  job.read = true;
  package::PackageSummary summary;
  if (!failure && source != nullptr) {
    summary = package::ReadPackageSummary(*source);
  } else {
    summary.errors.push_back(failure ? failure->Text() : "");
  }
  job.entry = WriteEntry({job.id, job.folder_json, job.path_json, job.package->path,
                          SplitPath(job.package->path).name},
                         summary, out_);
}

std::string Builder::CatalogText(const std::vector<const CatalogEntry*>& entries,
                                 const std::vector<ArchiveJob>& archives,
                                 const std::string& generated) const {
  std::string text = "{\"generator\":" + JsonString(kWriterMark) +
                     ",\"generated\":" + JsonString(generated) + ",\"maps\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    text += (i == 0 ? "\n" : ",\n") + entries[i]->ToJson();
  }
  // The next run reads these archives again rather than take their maps over: what was
  // passed over fails each run until it is gone.
  text += "\n],\"" + std::string(kArchiveProblems) + "\":[";
  bool first = true;
  for (const ArchiveJob& archive : archives) {
    if (archive.problems.empty()) continue;
    text += std::string(std::exchange(first, false) ? "\n" : ",\n") +
            "{\"folder\":" + archive.folder_json +
            ",\"path\":" + JsonPathString(archive.file->relative) +
            ",\"problems\":" + JsonStringArray(archive.problems) + "}";
  }
  return text + (first ? "]}\n" : "\n]}\n");
}

std::vector<ArchiveJob> Builder::ArchiveJobs(const std::vector<FoundPackage>& others) const {
  // The last run's entries of maps in archives, by folder and archive.
  std::map<std::pair<std::string, std::string>, std::vector<const CatalogEntry*>> previous;
  for (const CatalogEntry& entry : previous_) {
    // An earlier version took every .ut2 member for a map.
    std::optional<ArchivedMap> archived = SplitArchivePath(entry.path);
    if (archived && IsArchivedMapName(archived->member)) {
      previous[{entry.folder, std::move(archived->archive)}].push_back(&entry);
    }
  }
  std::vector<ArchiveJob> jobs(others.size());
  for (std::size_t i = 0; i < others.size(); ++i) {
    ArchiveJob& job = jobs[i];
    job.file = &others[i];
    job.folder_json = JsonPathString(options_.folders[job.file->folder_index]);
    const auto found = previous.find({job.folder_json, job.file->relative});
    if (found != previous.end()) job.previous = found->second;
    job.previous_problems =
        previous_archive_problems_.contains({job.folder_json, JsonPathString(job.file->relative)});
  }
  return jobs;
}

std::vector<Job> Builder::MatchPackages(const PackageWalk& walk,
                                        const std::vector<std::string>& ids) const {
  std::map<std::string, const CatalogEntry*, std::less<>> previous_by_id;
  for (const CatalogEntry& entry : previous_) previous_by_id.emplace(entry.id, &entry);
  std::vector<Job> jobs(walk.packages.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    job.package = &walk.packages[i];
    job.id = ids[i];
    job.folder_json = JsonPathString(options_.folders[job.package->folder_index]);
    job.path_json = JsonPathString(job.package->relative);
    const auto found = previous_by_id.find(JsonString(job.id));
    if (found != previous_by_id.end() && found->second->folder == job.folder_json &&
        found->second->path == job.path_json) {
      job.previous = found->second;
    }
  }
  return jobs;
}

void Builder::ReadAll(std::vector<Job>& jobs, std::vector<ArchiveJob>& archives,
                      const std::vector<std::string>& ids) {
  PackageIdMaker archive_ids(options_.folders);
  for (const std::string& id : ids) archive_ids.Take(id);
  std::mutex ids_lock;
  const ArchiveContext archive_context{
      out_, options_.force, &*needs_, &archive_ids, &ids_lock, [&](const CatalogEntry& entry) {
        return std::ranges::all_of(
            entry.Pictures(), [&](const std::string& picture) { return Exists(out_ + picture); });
      }};
  std::size_t done = 0;
  const std::size_t total = jobs.size() + archives.size();
  observer_.Progress(0, total);
  ParallelFor(total, options_.jobs, [&](std::size_t i) {
    if (i < jobs.size()) {
      Catalogue(jobs[i]);
    } else {
      CatalogueArchive(archives[i - jobs.size()], archive_context);
    }
    const std::lock_guard lock(lock_);
    observer_.Progress(++done, total);
  });
}

std::vector<const CatalogEntry*> Builder::Tally(const std::vector<Job>& jobs,
                                                const std::vector<ArchiveJob>& archives) {
  std::vector<const CatalogEntry*> entries;
  std::vector<std::string> files;  // of each entry, for its errors
  for (const Job& job : jobs) {
    entries.push_back(&job.entry);
    files.push_back(job.package->path);
    ++(job.read ? report_.read : report_.reused);
    if (job.checked) ++report_.checked;
  }
  for (const ArchiveJob& archive : archives) {
    for (const CatalogEntry& entry : archive.entries) {
      entries.push_back(&entry);
      files.push_back(JsonStringText(entry.file).value_or(archive.file->path));
    }
    report_.read += archive.read;
    report_.reused += archive.entries.size() - archive.read;
    report_.checked += archive.checked;
    if (!archive.problems.empty()) report_.failed.push_back({archive.file->path, archive.problems});
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A package that could not be opened has no "needs": nothing is known to lack.
    if (entries[i]->needs && LacksSomething(*entries[i]->needs)) ++report_.incomplete;
    const std::vector<std::string> errors = entries[i]->Errors();
    if (!errors.empty()) report_.failed.push_back({files[i], errors});
  }
  report_.maps = entries.size();
  return entries;
}

bool Builder::WriteCatalogue(const std::vector<const CatalogEntry*>& entries,
                             const std::vector<ArchiveJob>& archives) {
  const std::string generated = IsoUtcTime(std::time(nullptr));
  // The page's own compact form: catalog.json stays the full one other programs (and the next
  // run) read.
  const std::string script = "// " + std::string(kWriterMark) +
                             ": the catalogue for index.html opened from the file system\n" +
                             PageScript(generated, entries);
  for (const WebFile& file : WebPageFiles()) {
    if (ReadText(out_ + file.name) == file.text) continue;
    if (const Status written = WriteText(out_ + file.name, file.text); !written) {
      report_.fatal = written.error();
      return false;
    }
  }
  // catalog.json last: it is what the next run trusts.
  Status written = WriteText(out_ + "catalog.js", script);
  if (written) {
    written = WriteText(out_ + "catalog.json", CatalogText(entries, archives, generated));
  }
  if (!written) {
    report_.fatal = FailureWithCause("cannot write the catalogue in", out_, written.error().cause);
    return false;
  }
  return true;
}

void Builder::Prune(const std::vector<const CatalogEntry*>& entries) {
  std::set<std::string> current_ids;
  std::set<std::string> kept_pictures;
  for (const CatalogEntry* entry : entries) {
    current_ids.insert(entry->id);
    for (std::string& picture : entry->Pictures()) kept_pictures.insert(std::move(picture));
  }
  for (const std::optional<std::string>& id : previous_ids_) {
    if (!id || !current_ids.contains(*id)) ++report_.removed;
  }
  RemoveUnnamedPictures(kept_pictures);
}

CatalogReport Builder::Run() {
  if (!Prepare()) return report_;
  const PackageWalk walk = FindPackages(options_.folders);
  for (const std::string& problem : walk.problems) observer_.Problem(problem);
  const std::vector<std::string> ids = PackageIds(walk.packages, options_.folders);
  std::vector<std::string> providers = walk.providers;
  for (const FoundPackage& package : walk.packages) providers.push_back(package.path);
  needs_.emplace(options_.games, providers);
  for (const std::string& problem : needs_->problems()) observer_.Problem(problem);

  std::vector<Job> jobs = MatchPackages(walk, ids);
  std::vector<ArchiveJob> archives = ArchiveJobs(walk.others);
  ReadAll(jobs, archives, ids);
  const std::vector<const CatalogEntry*> entries = Tally(jobs, archives);
  // The last run's pictures go only once the new catalogue that no longer names them is whole.
  if (WriteCatalogue(entries, archives)) Prune(entries);
  return report_;
}

}  // namespace

CatalogReport BuildCatalog(const CatalogOptions& options, CatalogObserver& observer) {
  return Builder(options, observer).Run();
}

}  // namespace korvane::catalog
