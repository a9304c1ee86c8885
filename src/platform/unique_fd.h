#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

namespace korvane {

// Sole owner of a system handle: closed exactly once, when the owner goes or on Close(), and
// moved, never copied.
template <typename Handle, Handle kNone, int (*kClose)(Handle)>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { Close(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != kNone; }

  // Closes now; false when closing failed, which for a written file may be the write's own
  // error coming late. Closing nothing succeeds.
  bool Close() {
    if (handle_ == kNone) return true;
    return kClose(std::exchange(handle_, kNone)) == 0;
  }

 private:
  Handle handle_ = kNone;
};

using UniqueFd = UniqueHandle<int, -1, ::close>;
using UniqueDir = UniqueHandle<DIR*, nullptr, ::closedir>;

// Tests make a file unreadable for a while, which its mode cannot do when they run as root:
// called with each path OpenForReading opens; answers 0 to go on, or the error number the open
// then fails with. Unset in the programs.
using OpenInterruption = std::function<int(const std::string& path)>;
inline OpenInterruption& OpenInterruptionForTesting() {
  static OpenInterruption interruption;
  return interruption;
}

// Opens for reading without blocking, so that a pipe with no writer can be turned away by its
// type instead of holding the open forever; reads of a regular file are not affected.
inline UniqueFd OpenForReading(const std::string& path) {
  if (const OpenInterruption& interruption = OpenInterruptionForTesting(); interruption) {
    if (const int cause = interruption(path); cause != 0) {
      errno = cause;
      return UniqueFd();
    }
  }
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

inline UniqueDir OpenFolder(const std::string& folder) {
  return UniqueDir(::opendir(folder.c_str()));
}

}  // namespace korvane
