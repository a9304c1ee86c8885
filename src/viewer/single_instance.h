#pragma once

#include <QLockFile>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/failure.h"

namespace korvane {

class HandOffServer;

// The name of the lock of the viewer on the display `display_key` names (DisplayKey): one
// window runs per display, so a start on another display opens its own.
QString LockFileName(const std::string& display_key);

// The lock file that marks a running viewer on this process's display, in a folder only this
// user can enter: the session's runtime folder, else one of the user's own in the temporary
// folder. Fails when there is no such folder, saying why for the user.
Result<QString> DefaultLockPath();

// The socket on which the running viewer takes paths from later starts: beside its lock, with
// ".socket" in place of ".lock".
QString HandOffSocketPath(const QString& lock_path);

// The longest path a later start hands over: the longest a path may be here.
constexpr int kMaxHandOffBytes = 4096;

// Holds the lock for as long as it lives. A lock left by a process that has died is taken over;
// a lock held by a running process, however old, is not. The holder alone listens on the
// hand-off socket, so the lock decides both who runs and who answers.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& lock_path);
  ~SingleInstance();
  bool Acquired() const { return acquired_; }
  // Why the lock could not be taken when that is not because another viewer holds it: empty
  // when it was taken or is held.
  const std::string& Failure() const { return failure_; }

  // For the holder, once the application object exists: listens on the hand-off socket (only
  // this user may connect) and calls `receive` with each absolute path handed over. A socket
  // left behind by a viewer that died is removed first: holding the lock proves nobody
  // listens on it. False when it cannot listen; the viewer then runs without hand-offs.
  // Connections that never send their path take no more than a few descriptors, and none
  // stops the listening.
  bool Listen(std::function<void(const std::string&)> receive);

 private:
  QString lock_path_;
  std::unique_ptr<QLockFile> lock_;
  QPointer<HandOffServer> server_;
  bool acquired_ = false;
  std::string failure_;
};

// For a start that found the lock held: hands the absolute path to the viewer holding it and
// waits until the viewer has taken it. False when none takes it within `timeout_ms` (it may
// still be starting up, so the connection is tried again until then).
bool HandOff(const QString& lock_path, const std::string& absolute_path, int timeout_ms = 5000);

}  // namespace korvane
