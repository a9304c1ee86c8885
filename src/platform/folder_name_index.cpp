#include "platform/folder_name_index.h"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/unique_fd.h"

namespace korvane {

namespace {

constexpr std::uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kWatchLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// Local file systems, where the kernel sees and reports every change to a folder.
bool ReportsEveryChange(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A watch costs the process that made it about 10 ms when it ends, while the kernel tears the
// watch down; reading a name afresh costs about 0.2 µs. So a folder is watched only once reading
// it afresh has cost about as much: a short run over a small folder never pays for a watch.
std::size_t names_read_before_watching = 50'000;

bool SameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Gives the number of names read.
template <typename Each>
std::size_t ForEachName(const std::string& folder, Each each) {
  const UniqueDir dir = OpenFolder(folder);
  if (!dir) return 0;
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    each(entry->d_name);
    ++count;
  }
  return count;
}

using Keep = std::function<bool(const std::string&)>;

// The names of one watched folder, keyed by their upper-case form.
class WatchedFolder {
 public:
  // The answer from memory; nothing when the folder cannot be trusted to be watched.
  std::optional<std::vector<std::string>> Matching(const std::string& folder,
                                                   const std::string& name) {
    std::lock_guard lock(mutex_);
    if (!UpToDate(folder)) return std::nullopt;
    std::vector<std::string> found;
    const auto [first, last] = names_.equal_range(AsciiUpperCopy(name));
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    return found;
  }

  // Reads the folder afresh, counting what that costs towards watching it.
  std::vector<std::string> ReadWhere(const std::string& folder, const Keep& keep) {
    std::vector<std::string> names;
    const std::size_t read = ForEachName(folder, [&](const char* found) {
      std::string name = found;
      if (keep(name)) names.push_back(std::move(name));
    });
    std::lock_guard lock(mutex_);
    if (names_read_.size() >= kFoldersCounted && !names_read_.contains(folder)) {
      names_read_.clear();
    }
    names_read_[folder] += read;
    return names;
  }

  std::optional<std::vector<std::string>> StartingWith(const std::string& folder,
                                                       const std::string& prefix,
                                                       const Keep& keep) {
    std::lock_guard lock(mutex_);
    if (!UpToDate(folder)) return std::nullopt;
    std::vector<std::string> found;
    const std::string key = AsciiUpperCopy(prefix);
    for (auto it = names_.lower_bound(key); it != names_.end() && it->first.starts_with(key);
         ++it) {
      if (keep(it->second)) found.push_back(it->second);
    }
    return found;
  }

 private:
  bool UpToDate(const std::string& folder) {
    struct stat now {};
    if (::stat(folder.c_str(), &now) != 0) return Forget();
    if (watch_ >= 0 && folder == folder_) {
      if (SameFolder(now, folder_stat_) && ApplyEvents()) return true;
      Forget();
    }
    const auto read = names_read_.find(folder);
    const std::size_t names_read = read == names_read_.end() ? 0 : read->second;
    if (names_read < names_read_before_watching) return false;
    return Rebuild(folder, now);
  }

  // Watches the folder first and reads it after, so that no change falls between the two.
  bool Rebuild(const std::string& folder, const struct stat& before) {
    Forget();
    if (!inotify_) inotify_ = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_ || !ReportsEveryChange(folder)) return false;
    watch_ =
        ::inotify_add_watch(inotify_.get(), folder.c_str(), kNameEvents | kWatchLost | IN_ONLYDIR);
    struct stat after {};
    if (watch_ < 0 || ::stat(folder.c_str(), &after) != 0 || !SameFolder(before, after)) {
      return Forget();
    }
    folder_ = folder;
    folder_stat_ = after;
    ForEachName(folder, [&](const char* found) { Add(found); });
    return ApplyEvents() || Forget();
  }

  bool Forget() {
    if (watch_ >= 0) ::inotify_rm_watch(inotify_.get(), watch_);
    watch_ = -1;
    names_.clear();
    return false;
  }

  // Brings the names up to date with the changes reported so far; false when the reports
  // cannot be trusted (lost watch, full queue, read error).
  bool ApplyEvents() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(inotify_.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno == EAGAIN;
      if (n == 0) return false;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_Q_OVERFLOW) != 0) return false;
        if (event->wd != watch_) continue;  // a folder watched before
        if ((event->mask & kWatchLost) != 0) return false;
        const std::string name(event->name, ::strnlen(event->name, event->len));
        if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) Add(name);
        if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) Remove(name);
      }
    }
  }

  void Add(const std::string& name) {
    const std::string key = AsciiUpperCopy(name);
    const auto [first, last] = names_.equal_range(key);
    for (auto it = first; it != last; ++it) {
      if (it->second == name) return;
    }
    names_.emplace(key, name);
  }

  void Remove(const std::string& name) {
    const auto [first, last] = names_.equal_range(AsciiUpperCopy(name));
    for (auto it = first; it != last; ++it) {
      if (it->second == name) {
        names_.erase(it);
        return;
      }
    }
  }

  std::mutex mutex_;
  UniqueFd inotify_;
  int watch_ = -1;
  std::string folder_;
  struct stat folder_stat_ {};
  // How many names reading each folder afresh has cost so far, for a few folders.
  static constexpr std::size_t kFoldersCounted = 64;
  std::map<std::string, std::size_t> names_read_;
  // Sorted, so the names with a given beginning lie together.
  std::multimap<std::string, std::string> names_;
};

WatchedFolder& Watched() {
  static WatchedFolder watched;
  return watched;
}

}  // namespace

std::vector<std::string> FolderNamesMatching(const std::string& folder, const std::string& name) {
  if (auto names = Watched().Matching(folder, name)) return std::move(*names);
  return Watched().ReadWhere(folder,
                   [&](const std::string& found) { return AsciiEqualIgnoringCase(found, name); });
}

std::vector<std::string> FolderNamesStartingWith(const std::string& folder,
                                                 const std::string& prefix, const Keep& keep) {
  if (auto names = Watched().StartingWith(folder, prefix, keep)) return std::move(*names);
  return Watched().ReadWhere(folder, [&](const std::string& found) {
    return StartsWithIgnoringCase(found, prefix) && keep(found);
  });
}

std::size_t SetNamesReadBeforeWatching(std::size_t names) {
  return std::exchange(names_read_before_watching, names);
}

}  // namespace korvane
