#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "hand_off_fixture.h"
#include "platform/unique_fd.h"
#include "viewer/hand_off_server.h"

namespace korvane::testing {
namespace {

void Nap() {
  const timespec millisecond{0, 1000000};
  ::nanosleep(&millisecond, nullptr);
}

// The child's side of IdleClients: only system calls, as a forked child of a threaded process
// must. Connects once the test says go, reports how many of its connections the window has
// closed each time that changes, and ends when the test closes `end`.
[[noreturn]] void RunIdleClients(const sockaddr_un& address, int count, int report, int end) {
  static std::array<int, 1000> fds;
  rlimit all{};  // the test's lowered limit is not for this process
  ::getrlimit(RLIMIT_NOFILE, &all);
  all.rlim_cur = all.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &all);
  char go;
  if (::read(end, &go, 1) != 1) ::_exit(0);
  for (int k = 0; k < count; ++k) {
    fds[k] = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // A full queue says EAGAIN: the window has not taken the ones before yet.
    for (int tries = 0; tries < 10000; ++tries) {
      if (::connect(fds[k], reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        break;
      if (errno != EAGAIN) break;
      Nap();
    }
  }
  int closed = 0;
  for (;;) {
    for (int k = 0; k < count; ++k) {
      char byte;
      if (fds[k] >= 0 && ::recv(fds[k], &byte, 1, MSG_DONTWAIT) == 0) {
        ::close(fds[k]);
        fds[k] = -1;
        ++closed;
        (void)!::write(report, &closed, sizeof(closed));
      }
    }
    pollfd ended{end, POLLIN, 0};
    if (::poll(&ended, 1, 5) != 0) ::_exit(0);
  }
}

// A process of its own that opens connections to the hand-off socket and never sends a path.
class IdleClients {
 public:
  IdleClients(const QString& socket_path, int count) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket_path);
    std::memcpy(address.sun_path, path.constData(), path.size());
    int report[2], end[2];
    EXPECT_EQ(::pipe2(report, O_CLOEXEC | O_NONBLOCK), 0);
    EXPECT_EQ(::pipe2(end, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that failed hard
      // The test's ends go, so that the end of the test is seen as the end of the pipe.
      ::close(report[0]);
      ::close(end[1]);
      RunIdleClients(address, count, report[1], end[0]);
    }
    ::close(report[1]);
    ::close(end[0]);
    report_ = UniqueFd(report[0]);
    end_ = UniqueFd(end[1]);
  }
  // The connections are made from now on.
  void Go() { EXPECT_EQ(::write(end_.get(), "g", 1), 1); }
  ~IdleClients() {
    end_.Close();
    ::waitpid(pid_, nullptr, 0);
  }
  // Runs the window's events until the window has closed `count` of the connections.
  bool WaitUntilClosed(int count) {
    return RunEventsUntil([&] {
      int latest;
      while (::read(report_.get(), &latest, sizeof(latest)) == sizeof(latest)) closed_ = latest;
      return closed_ >= count;
    });
  }
  int closed() const { return closed_; }

 private:
  pid_t pid_ = -1;
  UniqueFd report_, end_;
  int closed_ = 0;
};

int OpenDescriptors() {
  std::error_code error;
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd", error),
                                        std::filesystem::directory_iterator()));
}

// This process may open only a few more descriptors while it lives.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(int more) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + more);
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

// The window keeps its hand-off socket through a time when it has no descriptor left and
// through connections that send nothing, as many as the system lets it have: it turns
// newcomers away, closes the oldest, and takes the next real hand-off.
TEST_F(HandOffTest, NoDescriptorsLeftAndIdleConnectionsDoNotStopHandOffs) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers probe memory through a pipe of their own: with every descriptor used up,
  // their checks of the window's events fail for want of one, not for a fault.
  GTEST_SKIP() << "the sanitizers need file descriptors this test uses up";
#endif
  StartListening();
  const QString socket_path = HandOffSocketPath(lock_path_);
  DescriptorLimit limit(48);
  {
    SCOPED_TRACE("no descriptor left");
    constexpr int kTurnedAway = 5;
    IdleClients idle(socket_path, kTurnedAway);
    // Painting may start threads, which need descriptors too: nothing is shown meanwhile.
    QWidgetList hidden;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) hidden.push_back(window);
      window->hide();
    }
    std::vector<UniqueFd> filler;
    for (;;) {
      UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
      if (!fd) break;
      filler.push_back(std::move(fd));
    }
    ASSERT_EQ(errno, EMFILE);
    idle.Go();
    EXPECT_TRUE(idle.WaitUntilClosed(kTurnedAway)) << idle.closed();
    filler.clear();
    for (QWidget* window : hidden) window->show();
    const Ended ended = SecondStart({"maps/Sub"});
    EXPECT_EQ(ended.status, 0) << ended.output.toStdString();
    EXPECT_TRUE(RunEventsUntil([&] { return form_->CurrentFolder() == maps_ + "Sub/"; }));
  }
  {
    SCOPED_TRACE("many idle connections");
    constexpr int kIdle = 200;
    IdleClients idle(socket_path, kIdle);
    idle.Go();
    EXPECT_TRUE(idle.WaitUntilClosed(kIdle - HandOffServer::kMaxOpen)) << idle.closed();
    const Ended ended = SecondStart({"maps"});
    EXPECT_EQ(ended.status, 0) << ended.output.toStdString();
    EXPECT_TRUE(RunEventsUntil([&] { return form_->CurrentFolder() == maps_; }));
  }
}

}  // namespace
}  // namespace korvane::testing
