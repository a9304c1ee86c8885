#include "install/game_target.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "install/install_place.h"
#include "platform/case_insensitive_files.h"
#include "platform/folder_path.h"

namespace korvane::install {

namespace {

std::optional<std::string> RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

}  // namespace

Result<GameTarget> GameTarget::Open(const std::string& root) {
  const std::optional<std::string> resolved = RealPath(root);
  struct stat st {};
  if (!resolved || ::stat(resolved->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return FailureBecause({}, root, "not a folder");
  }
  UniqueFd fd(::open(resolved->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return FailureFromErrno({}, root);
  return GameTarget(FolderPath(*resolved), std::move(fd));
}

Subfolder GameTarget::Look(std::string_view folder) const {
  Subfolder found;
  const std::string canonical(KnownSubfolder(folder));
  if (canonical.empty()) {
    found.failure =
        FailureBecause({}, std::string(folder), "not a game folder files are installed into");
    return found;
  }
  found.name = FindNameIgnoringCase(root_, canonical).value_or(canonical);
  const std::string path = root_ + found.name;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return found;  // absent
  const std::optional<std::string> resolved = RealPath(path);
  if (!resolved || !resolved->starts_with(root_)) {
    found.failure = FailureBecause({}, found.name, "a link leading out of the game folder");
    return found;
  }
  found.fd = UniqueFd(::open(resolved->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!found.fd) found.failure = FailureFromErrno({}, found.name);
  return found;
}

const Subfolder& GameTarget::Find(std::string_view folder) {
  auto known = subfolders_.find(folder);
  if (known == subfolders_.end())
    known = subfolders_.emplace(std::string(folder), Look(folder)).first;
  return known->second;
}

const FolderNames& GameTarget::Names(std::string_view folder) {
  Find(folder);
  Subfolder& found = subfolders_.find(folder)->second;
  if (!found.names) found.names = FolderNames::Read(found.fd.get());
  return *found.names;
}

const Subfolder& GameTarget::Make(std::string_view folder) {
  Find(folder);
  Subfolder& found = subfolders_.find(folder)->second;
  if (found.usable() || found.failure) return found;
  if (::mkdir((root_ + found.name).c_str(), 0755) == 0) {
    made_.emplace_back(folder);
  } else if (errno != EEXIST) {
    found.failure = FailureFromErrno({}, found.name);
    return found;
  }
  found = Look(folder);
  return found;
}

bool GameTarget::RemoveIfEmpty(std::string_view folder) {
  const Subfolder& found = Find(folder);
  if (!found.usable()) return false;
  // A link is never a folder to rmdir, so only the game's own folder can go.
  if (::rmdir((root_ + found.name).c_str()) != 0) return false;
  subfolders_.erase(subfolders_.find(folder));
  return true;
}

}  // namespace korvane::install
