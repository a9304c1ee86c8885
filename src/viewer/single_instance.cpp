#include "viewer/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

namespace korvane {

QString DefaultLockPath() {
  // Without a runtime folder the lock goes into the temporary folder under a per-user name,
  // rather than letting Qt make one up with a warning on every start.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    return QDir::tempPath() + QStringLiteral("/korvane-%1.lock").arg(getuid());
  }
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
         QStringLiteral("/korvane.lock");
}

SingleInstance::SingleInstance(const QString& lock_path)
    : lock_(std::make_unique<QLockFile>(lock_path)) {
  // The viewer holds the lock for hours; only a dead owner makes it stale.
  lock_->setStaleLockTime(0);
  acquired_ = lock_->tryLock(0);
}

}  // namespace korvane
