#include "viewer/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <array>

namespace korvane {
namespace {

// A hand-off is the path's length as four bytes, most significant first, then the path's
// bytes; the viewer answers kTaken once it has the path.
constexpr int kLengthBytes = 4;
constexpr char kTaken = '\x06';
// A client that has not sent its path by then is not going to.
constexpr int kHandOffMilliseconds = 5000;

bool IsHandOffPath(const QByteArray& path) { return path.startsWith('/') && !path.contains('\0'); }

// Reads one hand-off from `socket` as its bytes arrive and answers it; anything that is not
// one closes the connection unanswered.
void TakeHandOff(QLocalSocket* socket, const std::function<void(const std::string&)>& receive) {
  auto message = std::make_shared<QByteArray>();
  const auto read = [socket, message, receive] {
    for (;;) {
      qint64 wanted = kLengthBytes;
      if (message->size() >= kLengthBytes) {
        const quint32 length = qFromBigEndian<quint32>(message->constData());
        if (length == 0 || length > kMaxHandOffBytes) {
          socket->abort();
          return;
        }
        wanted += length;
        if (message->size() == wanted) return;  // taken already; the rest is not read
      }
      message->append(socket->read(wanted - message->size()));
      if (message->size() < wanted) return;
      if (wanted > kLengthBytes) break;
    }
    const QByteArray path = message->mid(kLengthBytes);
    if (!IsHandOffPath(path)) {
      socket->abort();
      return;
    }
    receive(path.toStdString());
    socket->write(&kTaken, 1);
    socket->disconnectFromServer();
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(kHandOffMilliseconds, socket, [socket] { socket->abort(); });
  if (socket->bytesAvailable() > 0) read();
}

}  // namespace

QString DefaultLockPath() {
  // Without a runtime folder the lock goes into the temporary folder under a per-user name,
  // rather than letting Qt make one up with a warning on every start.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    return QDir::tempPath() + QStringLiteral("/korvane-%1.lock").arg(getuid());
  }
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
         QStringLiteral("/korvane.lock");
}

QString HandOffSocketPath(const QString& lock_path) {
  QString path = lock_path;
  if (path.endsWith(QStringLiteral(".lock"))) path.chop(5);
  return path + QStringLiteral(".socket");
}

SingleInstance::SingleInstance(const QString& lock_path)
    : lock_path_(lock_path), lock_(std::make_unique<QLockFile>(lock_path)) {
  // The viewer holds the lock for hours; only a dead owner makes it stale.
  lock_->setStaleLockTime(0);
  acquired_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() { delete server_.data(); }

bool SingleInstance::Listen(std::function<void(const std::string&)> receive) {
  if (!acquired_ || server_) return false;
  // The server goes with the application object, whose event loop it needs.
  server_ = new QLocalServer(QCoreApplication::instance());
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = HandOffSocketPath(lock_path_);
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) {
    delete server_.data();
    return false;
  }
  QObject::connect(server_.data(), &QLocalServer::newConnection, server_.data(),
                   [server = server_.data(), receive = std::move(receive)] {
                     while (QLocalSocket* socket = server->nextPendingConnection()) {
                       TakeHandOff(socket, receive);
                     }
                   });
  return true;
}

bool HandOff(const QString& lock_path, const std::string& absolute_path, int timeout_ms) {
  const QByteArray path = QByteArray::fromStdString(absolute_path);
  if (!IsHandOffPath(path) || path.size() > kMaxHandOffBytes) return false;
  const QDeadlineTimer deadline(timeout_ms);
  const QString socket_path = HandOffSocketPath(lock_path);
  QLocalSocket socket;
  for (;;) {
    // Without a runtime folder the socket lies in the shared temporary folder, where another
    // user could have put one to read the paths sent to it.
    struct stat st {};
    if (::lstat(QFile::encodeName(socket_path).constData(), &st) == 0 && st.st_uid != getuid())
      return false;
    socket.connectToServer(socket_path);
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
    // Nobody listens yet: the viewer holding the lock may still be starting up.
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  std::array<char, kLengthBytes> length;
  qToBigEndian<quint32>(static_cast<quint32>(path.size()), length.data());
  socket.write(length.data(), kLengthBytes);
  socket.write(path);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  }
  while (socket.bytesAvailable() == 0) {
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
  }
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kTaken;
}

}  // namespace korvane
