#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "install/folder_files.h"
#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace korvane::install {

// One of a game's subfolders as found: open, absent, or refused.
struct Subfolder {
  UniqueFd fd;                       // open when the folder is there and may be used
  std::string name;                  // as on the disk; the canonical name when absent
  std::optional<Failure> failure;    // why it may not be used
  std::optional<FolderNames> names;  // read when first asked for
  bool usable() const { return static_cast<bool>(fd); }
};

// The game folder files are installed into or removed from. Only its known subfolders are
// ever touched, each found by its name without regard to letter case, and one that is a link
// leading out of the game folder is refused.
class GameTarget {
 public:
  // Fails when `root` is not a folder.
  static Result<GameTarget> Open(const std::string& root);

  // The game folder, links resolved, ending with "/".
  const std::string& root() const { return root_; }
  // The game folder, open.
  int root_fd() const { return root_fd_.get(); }

  // The subfolder (a name of GameSubfolders), looked at once and remembered.
  const Subfolder& Find(std::string_view folder);

  // The same, made under its canonical name when it is absent.
  const Subfolder& Make(std::string_view folder);

  // The names in the usable subfolder `folder`, read once.
  const FolderNames& Names(std::string_view folder);

  // The subfolders Make has made since the last call, by their canonical names.
  std::vector<std::string> TakeMadeFolders() { return std::exchange(made_, {}); }

  // Removes the subfolder when it is empty and no link; true when it went.
  bool RemoveIfEmpty(std::string_view folder);

 private:
  GameTarget(std::string root, UniqueFd root_fd)
      : root_(std::move(root)), root_fd_(std::move(root_fd)) {}
  Subfolder Look(std::string_view folder) const;

  std::string root_;
  UniqueFd root_fd_;
  std::map<std::string, Subfolder, std::less<>> subfolders_;
  std::vector<std::string> made_;
};

}  // namespace korvane::install
