#pragma once

#include <functional>
#include <string>

#include "platform/unique_fd.h"

namespace korvane {

// Writers of one folder take turns through an advisory lock on the folder itself, so no lock
// file ever appears among its files. The lock lasts as long as the object.
class FolderLock {
 public:
  // Waits until the folder is free, calling `while_waiting` every few milliseconds (the
  // window keeps painting meanwhile). A folder that cannot be opened, or whose file system has
  // no locks, is not locked: its writer then runs as it would alone.
  static FolderLock Acquire(const std::string& folder,
                            const std::function<void()>& while_waiting = {});

  bool locked() const { return static_cast<bool>(fd_); }

 private:
  explicit FolderLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace korvane
