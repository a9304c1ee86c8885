#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace korvane {

// The lock file that marks a running viewer: in the user's runtime folder.
QString DefaultLockPath();

// Holds the lock for as long as it lives. A lock left by a process that has died is taken over;
// a lock held by a running process, however old, is not.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& lock_path);
  bool Acquired() const { return acquired_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool acquired_ = false;
};

}  // namespace korvane
