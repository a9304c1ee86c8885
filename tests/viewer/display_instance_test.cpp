#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "hand_off_fixture.h"
#include "viewer/display_key.h"

namespace korvane::testing {
namespace {

TEST(DisplayKeyTest, NamesTheDisplayAsAShortFileNameWord) {
  const std::string long_name(80, 'w');
  const struct {
    const char* wayland;
    const char* x;
    const char* platform;
    std::string key;
  } cases[] = {
      {"wayland-1", ":0", "xcb", "wayland-1"},  // the session's own display wins
      {"/run/user/1000/wayland-0", "", "", "_run_user_1000_wayland-0"},
      {"", ":99", "offscreen", "x_99"},
      {"", ":0.1", "", "x_0"},  // another screen of the same display
      {"", "unix:0", "", "x_0"},
      {"", "host.example:10.0", "", "xhost.example_10"},
      {"", "", "offscreen:size=800x600", "offscreen"},
      {"", "", "", "default"},
      {"", "a/../b:1", "", "xa_.._b_1"},
      {"", long_name.c_str(), "", "x" + std::string(14, 'w') + "-26bf0e76094e9eb1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wayland) + " | " + c.x + " | " + c.platform);
    EXPECT_EQ(DisplayKey(c.wayland, c.x, c.platform), c.key);
  }
  // Long names that differ only past the cut still differ.
  EXPECT_NE(DisplayKey(long_name + "a", "", ""), DisplayKey(long_name + "b", "", ""));
}

// A start on another display does not hand its path to a window its user cannot see there:
// it takes the lock of its own display and stays up with its own window.
TEST_F(HandOffTest, AStartOnAnotherDisplayOpensItsOwnWindow) {
  StartListening();
  QProcess second;
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime_.path());
  environment.insert("DISPLAY", ":98");
  second.setProcessEnvironment(environment);
  second.setWorkingDirectory(Root());
  second.start(QCoreApplication::applicationDirPath() + "/korvane", {"maps"});
  const QString own_socket = HandOffSocketPath(runtime_.filePath("korvane-x_98.lock"));
  EXPECT_TRUE(RunEventsUntil(
      [&] { return QFileInfo::exists(own_socket) || second.state() == QProcess::NotRunning; }));
  EXPECT_EQ(second.state(), QProcess::Running) << second.readAllStandardError().toStdString();
  EXPECT_FALSE(SingleInstance(runtime_.filePath("korvane-x_98.lock")).Acquired());
  EXPECT_TRUE(received_.empty());
  second.kill();
  second.waitForFinished();
}

// The same display, whichever screen of it, has one window: the path is handed to it.
TEST_F(HandOffTest, AStartOnTheSameDisplayHandsItsPathOver) {
  StartListening();
  const Ended ended = SecondStart({"maps"}, [](QProcessEnvironment& environment) {
    environment.insert("DISPLAY", QString(kTestDisplay) + ".1");
  });
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.output, "");
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(QDir::cleanPath(QString::fromStdString(received_[0])), QDir::cleanPath(maps_));
}

// A path that names nothing is not handed over: the start ends with status 1, having said so
// as a first start does.
TEST_F(HandOffTest, AHandOffOfAMissingPathEndsWithStatusOne) {
  StartListening();
  const Ended ended = SecondStart({"missing"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.output, ended.errors);
  EXPECT_EQ(ended.errors, "korvane: missing: No such file or directory\n");
  QTest::qWait(50);
  EXPECT_TRUE(received_.empty());
}

}  // namespace
}  // namespace korvane::testing
