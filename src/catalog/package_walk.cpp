#include "catalog/package_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "analysis/map_file_name.h"
#include "collection/provider_index.h"
#include "platform/ascii_case.h"
#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace korvane::catalog {

namespace {

using FolderKey = std::pair<dev_t, ino_t>;

struct Walker {
  std::size_t folder_index;
  std::string root;  // the argument, ending with "/"
  PackageWalk& walk;
  std::set<FolderKey>& visited;  // across all arguments, so one folder is never walked twice
  std::vector<FolderKey> ancestors;

  void Walk(const std::string& relative, const struct stat& info) {
    const FolderKey key{info.st_dev, info.st_ino};
    const std::string shown = root + relative;
    if (std::ranges::find(ancestors, key) != ancestors.end()) {
      walk.problems.push_back(shown + ": link loop, skipped");
      return;
    }
    if (!visited.insert(key).second) return;  // already walked through another link
    const UniqueDir dir = OpenFolder(shown);
    if (!dir) {
      walk.problems.push_back(shown + ": " + FailureFromErrno("cannot read the folder", "").Text());
      return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    std::ranges::sort(names);
    ancestors.push_back(key);
    for (const std::string& name : names) {
      const std::string child = relative + name;
      struct stat child_info;
      // Links are followed; a dangling one is no package and no folder.
      if (::stat((root + child).c_str(), &child_info) != 0) continue;
      if (S_ISDIR(child_info.st_mode)) {
        Walk(child + "/", child_info);
      } else if (!S_ISREG(child_info.st_mode)) {
        continue;
      } else if (IsMapFileName(name)) {
        walk.packages.push_back({folder_index, root + child, child});
      } else if (collection::HasPackageFileExtension(name) || collection::IsSongFileName(name)) {
        walk.providers.push_back(root + child);
      } else {
        walk.others.push_back({folder_index, root + child, child});
      }
    }
    ancestors.pop_back();
  }
};

}  // namespace

bool HasPackageExtension(const std::string& name) { return EndsWithIgnoringCase(name, ".ut2"); }

PackageWalk FindPackages(const std::vector<std::string>& folders) {
  PackageWalk walk;
  std::set<FolderKey> visited;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    std::string root = folders[i];
    if (!root.ends_with('/')) root += '/';
    struct stat info;
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      walk.problems.push_back(folders[i] + ": not a folder");
      continue;
    }
    Walker{i, root, walk, visited, {}}.Walk("", info);
  }
  return walk;
}

}  // namespace korvane::catalog
