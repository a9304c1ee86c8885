/*
 * Serialises writers of a folder through an exclusive flock on the folder's own descriptor. It
 * tries without blocking, and between failed tries it calls the caller's hook and waits 10 ms.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/blocking_wait.h"

namespace korvane {

namespace {

constexpr int kPollMilliseconds = 10;

}  // namespace

FolderLock FolderLock::Acquire(const std::string& folder,
                               const std::function<void()>& while_waiting) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return FolderLock(UniqueFd());
  for (;;) {
    // EINTR only interrupted the try, so the loop asks again at once.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return FolderLock(std::move(fd));
    if (errno == EINTR) continue;
    // Any other failure, such as a file system without locks, gives an unlocked object, and the
    // writer goes on alone.
    if (errno != EWOULDBLOCK) return FolderLock(UniqueFd());
    if (while_waiting) while_waiting();
    Wait(kPollMilliseconds);
  }
}

}  // namespace korvane
