#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <cstring>

#include "hand_off_fixture.h"
#include "viewer/run_viewer.h"

namespace korvane::testing {
namespace {

class StartPathTest : public MapViewFixture {
 protected:
  // A window started with `path` (a text below the temporary folder, or an absolute one).
  void StartWith(const QString& path) {
    StartupOptions options = Options({maps_});
    options.start_path = path.startsWith('/') ? path.toStdString() : (Root() + path).toStdString();
    Start<WatchedForm>(options);
  }
  // What the window shows: the folder listed, its rows, the row selected, the caption and
  // the map title.
  struct Shown {
    QString folder;
    std::vector<std::string> rows;
    int selected;
    QString caption;
    QString title;
  };
  Shown Showing() const {
    return {form_->CurrentFolder(), RowNames(), form_->controls().ListView1->SelectedRow(),
            form_->windowTitle(), form_->controls().Label4[0]->text()};
  }
  void ExpectShowing(const Shown& want) const {
    const Shown shown = Showing();
    EXPECT_EQ(shown.folder, want.folder);
    EXPECT_EQ(shown.rows, want.rows);
    EXPECT_EQ(shown.selected, want.selected);
    EXPECT_EQ(shown.caption, want.caption);
    EXPECT_EQ(shown.title, want.title);
  }
  static constexpr char kCaption[] = "Korvane v0.1 by Tamberlin";
};

// The folder is listed as if navigated to (parent row first); a map is also opened as if
// clicked. A path that names nothing starts at the root, as a start without one does.
TEST_F(StartPathTest, ListsTheFolderGivenAndOpensTheMapGiven) {
  WriteMap("DM-A.ut2", 2);
  WriteFile("maps/notes.txt", "not a map");
  const std::vector<std::string> maps_rows = {"maps", "Sub", "DM-A.ut2"};
  // The map case comes last: once the map is in the cache, a start may show its picture.
  const QString map_caption = QString(kCaption) + "  -  DM-A.ut2";
  const struct {
    const char* name;
    QString path;
    Shown shown;  // folder and rows below the temporary folder
  } cases[] = {
      {"folder", "maps", {"maps/", maps_rows, 1, kCaption, ""}},
      {"folder with a slash", "maps/Sub/", {"maps/Sub/", {"Sub"}, 1, kCaption, ""}},
      {"file that is not listed", "maps/notes.txt", {"maps/", maps_rows, 1, kCaption, ""}},
      {"map", "maps/DM-A.ut2", {"maps/", maps_rows, 3, map_caption, "Title DM-A.ut2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(c.path);
    Shown want = c.shown;
    want.folder = Root() + want.folder;
    ExpectShowing(want);
    EXPECT_EQ(form_->controls().ListView1->RowIcon(1), kIconParent);
    EXPECT_EQ(form_->controls().ListView1->SubItem(1, 1), want.folder.section('/', 0, -3) + "/");
    EXPECT_TRUE(messages_.empty());
  }
}

TEST_F(StartPathTest, APathThatNamesNothingStartsAsWithoutOne) {
  Start(Options({maps_}));
  const Shown without = Showing();
  ASSERT_EQ(without.folder, "/");
  for (const QString& path : {QStringLiteral("missing"), QStringLiteral("maps/missing.ut2")}) {
    SCOPED_TRACE(path.toStdString());
    StartWith(path);
    ExpectShowing(without);
    EXPECT_TRUE(messages_.empty());
  }
}

// A map that opens lets events run: a path handed over meanwhile waits until the map is open.
TEST_F(StartPathTest, AHandedPathWaitsForTheMapThatOpens) {
  WriteMap("DM-A.ut2", 2);
  WatchedForm& form = StartWithMaps();
  std::vector<QString> folders_during_export;
  form.on_status = [&] {
    if (folders_during_export.empty()) form.OpenHandedPath((maps_ + "Sub").toStdString());
    QTest::qWait(20);
    folders_during_export.push_back(form.CurrentFolder());
  };
  Open("DM-A.ut2");
  ASSERT_FALSE(folders_during_export.empty());
  for (const QString& folder : folders_during_export) EXPECT_EQ(folder, maps_);
  EXPECT_TRUE(RunEventsUntil([&] { return form.CurrentFolder() == maps_ + "Sub/"; }));
  EXPECT_EQ(form.windowTitle(), kCaption);
  EXPECT_EQ(form.controls().Label4[0]->text(), "");
}

TEST(StartPathArgument, TakesTheFirstPathAfterTheOptionsFromTheCurrentFolder) {
  QTemporaryDir temp;
  const std::string root = temp.path().toStdString();
  QDir(temp.path()).mkpath("maps");
  QFile(temp.filePath("-odd.ut2")).open(QIODevice::WriteOnly);
  const struct {
    std::vector<const char*> arguments;  // after the program's name
    std::string path;                    // below root
    std::string error;
  } cases[] = {
      {{}, "", ""},
      {{"maps"}, "/maps", ""},
      {{"./maps/.."}, "/", ""},
      {{"maps", "other"}, "/maps", ""},
      {{"-platform", "offscreen", "maps"}, "/maps", ""},
      {{"--style=fusion", "-reverse", "maps"}, "/maps", ""},
      {{"--", "-odd.ut2"}, "/-odd.ut2", ""},
      {{"-odd.ut2"}, "", ""},  // an option, whatever it means
      {{"missing"}, "", "missing: No such file or directory"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"korvane"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(::testing::PrintToString(argv));
    std::string error = "stale";
    const std::string path =
        StartPathArgument(static_cast<int>(argv.size()), argv.data(), root, error);
    EXPECT_EQ(path, c.path.empty() ? "" : root + c.path);
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  const char* absolute[] = {"korvane", "/"};
  EXPECT_EQ(StartPathArgument(2, absolute, "", error), "/");
}

TEST_F(HandOffTest, ASecondStartHandsItsPathToTheWindow) {
  WriteMap("DM-A.ut2", 1);
  StartListening();
  const struct {
    const char* argument;  // relative to the temporary folder, where the second start runs
    QString folder;
    QString caption;
  } cases[] = {
      {"maps/Sub", "maps/Sub/", "Korvane v0.1 by Tamberlin"},
      {"./maps/Sub/../DM-A.ut2", "maps/", "Korvane v0.1 by Tamberlin  -  DM-A.ut2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    received_.clear();
    // Another window in front, this one minimised: the hand-off brings it back.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form_->showMinimized();
    const Ended ended = SecondStart({c.argument});
    EXPECT_EQ(ended.status, 0);
    EXPECT_TRUE(ended.output.isEmpty()) << ended.output.toStdString();
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_TRUE(received_[0].starts_with('/'));  // sent absolute
    EXPECT_TRUE(RunEventsUntil([&] { return form_->CurrentFolder() == Root() + c.folder; }));
    EXPECT_EQ(form_->windowTitle(), c.caption);
    EXPECT_FALSE(form_->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  EXPECT_EQ(form_->controls().Label4[0]->text(), "Title DM-A.ut2");
}

TEST_F(HandOffTest, ASecondStartWithoutAPathHandsNothing) {
  StartListening();
  const QString before = form_->CurrentFolder();
  const Ended ended = SecondStart({});
  EXPECT_EQ(ended.status, 0);
  EXPECT_TRUE(ended.output.isEmpty());
  QTest::qWait(50);
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(form_->CurrentFolder(), before);
}

// A socket file that nobody listens on, as a window that died leaves behind.
void MakeDeadSocket(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(path));
}

TEST_F(HandOffTest, ASocketLeftBehindIsTakenOver) {
  MakeDeadSocket(QFile::encodeName(HandOffSocketPath(lock_path_)));
  StartListening();
  const Ended ended = SecondStart({"maps"});
  EXPECT_EQ(ended.status, 0);
  EXPECT_TRUE(RunEventsUntil([&] { return form_->CurrentFolder() == maps_; }));
}

// The hand-off carries a path and nothing else: a message that is not one whole absolute path
// is dropped unanswered, and the window goes on taking others.
TEST_F(HandOffTest, OnlyAWholeAbsolutePathIsTaken) {
  StartListening();
  const auto message = [](quint32 length, const QByteArray& bytes) {
    QByteArray framed(4, '\0');
    qToBigEndian(length, framed.data());
    return framed + bytes;
  };
  const QByteArray too_long(kMaxHandOffBytes + 1, '/');
  const struct {
    const char* name;
    QByteArray bytes;
    bool taken;
  } cases[] = {
      {"empty", message(0, ""), false},
      {"longer than a path", message(too_long.size(), too_long), false},
      {"relative", message(4, "maps"), false},
      {"with a zero byte", message(4, QByteArray("/a\0b", 4)), false},
      {"cut short", message(10, "/abc"), false},
      {"whole", message(maps_.size(), maps_.toUtf8()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    received_.clear();
    QLocalSocket client;
    client.connectToServer(HandOffSocketPath(lock_path_));
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(c.bytes);
    ASSERT_TRUE(client.waitForBytesWritten(1000));
    if (!c.taken && c.bytes.size() < 14) client.disconnectFromServer();
    RunEventsUntil([&] {
      return client.state() == QLocalSocket::UnconnectedState || client.bytesAvailable() > 0;
    });
    EXPECT_EQ(client.readAll(), c.taken ? QByteArray("\x06") : QByteArray());
    EXPECT_EQ(received_.size(), c.taken ? 1u : 0u);
  }
  EXPECT_TRUE(RunEventsUntil([&] { return form_->CurrentFolder() == maps_; }));
}

// Another user's socket may be there to read the paths sent to it: nothing connects to it.
TEST_F(HandOffTest, ASocketOfAnotherUserIsNotSpokenTo) {
  if (::getuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const QString path = HandOffSocketPath(lock_path_);
  QLocalServer other;
  ASSERT_TRUE(other.listen(path));
  ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
  EXPECT_FALSE(HandOff(lock_path_, maps_.toStdString(), 300));
  EXPECT_FALSE(other.waitForNewConnection(100));
}

TEST_F(HandOffTest, NoWindowTakesAPathWhenNoneListens) {
  SingleInstance holder(lock_path_);  // holds the lock but never listens
  ASSERT_TRUE(holder.Acquired());
  EXPECT_FALSE(HandOff(lock_path_, maps_.toStdString(), 300));
  const Ended ended = SecondStart({"maps"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_TRUE(ended.output.contains("did not take")) << ended.output.toStdString();
}

}  // namespace
}  // namespace korvane::testing
