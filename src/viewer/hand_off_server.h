#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <deque>
#include <functional>

#include "platform/unique_fd.h"

namespace korvane {

// The listening end of the hand-off socket. Unlike QLocalServer, which closes and removes its
// socket for good when a connection cannot be accepted, it listens for as long as it lives:
// it keeps at most kMaxOpen connections open, closing the oldest when another arrives, and
// when no descriptor is left it turns the newcomer away instead.
class HandOffServer : public QObject {
 public:
  static constexpr int kMaxOpen = 16;

  explicit HandOffServer(QObject* parent = nullptr) : QObject(parent) {}
  ~HandOffServer() override;

  // Listens at `path` (whatever lies there is replaced: the caller's folder is private) with
  // the socket open to this user only, and gives each connection to `take`, which owns it
  // from then on. False when it cannot listen; errno says why.
  bool Listen(const QString& path, std::function<void(QLocalSocket*)> take);

 private:
  void Accept();
  void Adopt(int fd);
  bool CloseOldest();
  bool TurnAwayOne();
  void Pause();

  UniqueFd listener_;
  // Kept open so that one connection can still be accepted, and closed, when the process has
  // no descriptor left; otherwise it would stay queued and wake the listener over and over.
  UniqueFd spare_;
  QSocketNotifier* notifier_ = nullptr;
  std::deque<QPointer<QLocalSocket>> open_;
  std::function<void(QLocalSocket*)> take_;
  QByteArray path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace korvane
