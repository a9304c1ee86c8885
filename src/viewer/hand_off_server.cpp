#include "viewer/hand_off_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <utility>

namespace korvane {
namespace {

// Connections the system queues before this one takes them.
constexpr int kBacklog = 64;
// How long the listener rests after an error that taking connections cannot cure.
constexpr int kPauseMilliseconds = 100;

}  // namespace

HandOffServer::~HandOffServer() {
  delete notifier_;
  if (!listener_) return;
  listener_.Close();
  // The file goes only while it is still this server's socket.
  struct stat st {};
  if (::lstat(path_.constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) {
    ::unlink(path_.constData());
  }
}

bool HandOffServer::Listen(const QString& path, std::function<void(QLocalSocket*)> take) {
  if (listener_) return false;
  path_ = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path_.constData(), static_cast<size_t>(path_.size()));
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener) return false;
  ::unlink(path_.constData());
  struct stat st {};
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::chmod(path_.constData(), 0600) != 0 || ::lstat(path_.constData(), &st) != 0 ||
      ::listen(listener.get(), kBacklog) != 0) {
    const int error = errno;
    ::unlink(path_.constData());
    errno = error;
    return false;
  }
  listener_ = std::move(listener);
  spare_ = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  device_ = st.st_dev;
  inode_ = st.st_ino;
  take_ = std::move(take);
  notifier_ = new QSocketNotifier(listener_.get(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &HandOffServer::Accept);
  return true;
}

void HandOffServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      Adopt(fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    if (errno == EMFILE || errno == ENFILE) {
      // A descriptor of the oldest connection makes room; without one, the newcomer goes.
      if (CloseOldest() || TurnAwayOne()) continue;
    }
    Pause();
    return;
  }
}

void HandOffServer::Adopt(int fd) {
  std::erase_if(open_, [](const QPointer<QLocalSocket>& socket) {
    return !socket || socket->state() == QLocalSocket::UnconnectedState;
  });
  while (static_cast<int>(open_.size()) >= kMaxOpen) CloseOldest();
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    ::close(fd);
    delete socket;
    return;
  }
  open_.emplace_back(socket);
  take_(socket);
}

// False when no connection is open.
bool HandOffServer::CloseOldest() {
  while (!open_.empty()) {
    QPointer<QLocalSocket> oldest = open_.front();
    open_.pop_front();
    if (oldest && oldest->state() != QLocalSocket::UnconnectedState) {
      oldest->abort();
      oldest->deleteLater();
      return true;
    }
  }
  return false;
}

// False when there was no spare descriptor or no connection could be taken with it.
bool HandOffServer::TurnAwayOne() {
  if (!spare_) return false;
  spare_.Close();
  const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) ::close(fd);
  spare_ = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  return fd >= 0;
}

void HandOffServer::Pause() {
  notifier_->setEnabled(false);
  QTimer::singleShot(kPauseMilliseconds, notifier_,
                     [notifier = notifier_] { notifier->setEnabled(true); });
}

}  // namespace korvane
