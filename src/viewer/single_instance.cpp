#include "viewer/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <array>

#include "platform/private_folder.h"
#include "viewer/display_key.h"
#include "viewer/hand_off_server.h"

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

QString LockFileName(const std::string& display_key) {
  return QStringLiteral("korvane-%1.lock").arg(QString::fromStdString(display_key));
}

Result<QString> DefaultLockPath() {
  // In a shared folder another user could plant a lock that keeps the window from starting,
  // or a socket that reads the paths handed to it.
  const Result<std::string> folder =
      PrivateRuntimeFolder(QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR")).toStdString(),
                           QFile::encodeName(QDir::tempPath()).toStdString());
  if (!folder) {
    return FailureBecause(
        "no private folder for the lock", {},
        folder.error().Text() + "; set XDG_RUNTIME_DIR to a folder only you can enter");
  }
  return QFile::decodeName(QByteArray::fromStdString(*folder)) + LockFileName(CurrentDisplayKey());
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
  if (acquired_) return;
  switch (lock_->error()) {
    case QLockFile::LockFailedError:
      return;  // another viewer holds it
    case QLockFile::PermissionError:
      failure_ = "cannot make the lock " + QFile::encodeName(lock_path).toStdString() +
                 ": permission denied";
      return;
    default:
      failure_ = "cannot take the lock " + QFile::encodeName(lock_path).toStdString();
  }
}

SingleInstance::~SingleInstance() { delete server_.data(); }

bool SingleInstance::Listen(std::function<void(const std::string&)> receive) {
  if (!acquired_ || server_) return false;
  // The server goes with the application object, whose event loop it needs.
  server_ = new HandOffServer(QCoreApplication::instance());
  const bool listening = server_->Listen(
      HandOffSocketPath(lock_path_),
      [receive = std::move(receive)](QLocalSocket* socket) { TakeHandOff(socket, receive); });
  if (!listening) delete server_.data();
  return listening;
}

bool HandOff(const QString& lock_path, const std::string& absolute_path, int timeout_ms) {
  const QByteArray path = QByteArray::fromStdString(absolute_path);
  if (!IsHandOffPath(path) || path.size() > kMaxHandOffBytes) return false;
  const QDeadlineTimer deadline(timeout_ms);
  const QString socket_path = HandOffSocketPath(lock_path);
  QLocalSocket socket;
  for (;;) {
    // The socket's folder should be this user's alone; should it not be, another user's
    // socket there could read the paths sent to it.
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
