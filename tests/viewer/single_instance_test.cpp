#include "viewer/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "korvane_program.h"
#include "platform/private_folder.h"

namespace korvane::testing {
namespace {

TEST(SingleInstanceTest, OneHolderAtATime) {
  QTemporaryDir folder;
  const QString path = folder.filePath("korvane.lock");
  {
    SingleInstance first(path);
    ASSERT_TRUE(first.Acquired());
    EXPECT_FALSE(SingleInstance(path).Acquired());
  }
  EXPECT_TRUE(SingleInstance(path).Acquired());
}

// The real program, started while the lock in its runtime folder is held, ends at once with
// status 0, writes nothing and leaves the lock to its holder.
TEST(SingleInstanceTest, SecondProgramEndsAtOnce) {
  QTemporaryDir runtime;  // made with mode 0700, as a runtime folder must be
  SingleInstance holder(runtime.filePath(TestLockName()));
  ASSERT_TRUE(holder.Acquired());
  const ProgramEnded ended = RunKorvane({}, runtime.path(), [&](QProcessEnvironment& environment) {
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
  });
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.output, "");
  EXPECT_EQ(QDir(runtime.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({TestLockName()}));
  EXPECT_FALSE(SingleInstance(runtime.filePath(TestLockName())).Acquired());
}

// The real program, started without a session runtime folder and with `temp` as the temporary
// folder.
ProgramEnded StartWithoutRuntimeFolder(const QString& temp) {
  return RunKorvane({}, temp, [&](QProcessEnvironment& environment) {
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", temp);
  });
}

// Without a runtime folder the lock lies in a folder of the user's own in the temporary
// folder: a window holding it there keeps a second start out, silently as ever.
TEST(SingleInstanceTest, WithoutARuntimeFolderTheLockIsInAFolderOfTheUsersOwn) {
  QTemporaryDir temp;
  const Result<std::string> folder = PrivateRuntimeFolder("", temp.path().toStdString());
  ASSERT_TRUE(folder.has_value()) << folder.error().Text();
  SingleInstance holder(QString::fromStdString(*folder) + TestLockName());
  ASSERT_TRUE(holder.Acquired());
  const ProgramEnded ended = StartWithoutRuntimeFolder(temp.path());
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.output, "");
}

// A window started without a runtime folder says nothing on stderr (the offscreen platform's
// own complaints about what it cannot do aside).
TEST(SingleInstanceTest, AWindowWithoutARuntimeFolderIsQuiet) {
  QTemporaryDir temp;
  const QString socket = HandOffSocketPath(
      temp.filePath(QStringLiteral("korvane-%1/").arg(::geteuid()) + TestLockName()));
  QProcess program;
  QProcessEnvironment environment = ProgramEnvironment();
  environment.remove("XDG_RUNTIME_DIR");
  environment.insert("TMPDIR", temp.path());
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(temp.path());
  program.start(QCoreApplication::applicationDirPath() + "/korvane", {temp.path()});
  // Up once it takes hand-offs; a while more for the splash and the listing.
  const QDeadlineTimer deadline(10000);
  while (!QFileInfo::exists(socket) && !deadline.hasExpired() && !program.waitForFinished(50)) {
  }
  EXPECT_TRUE(QFileInfo::exists(socket));
  EXPECT_FALSE(program.waitForFinished(2000));
  program.kill();
  program.waitForFinished();
  QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n');
  lines.removeIf([](const QString& line) {
    return line.isEmpty() || line.startsWith("This plugin does not support");
  });
  EXPECT_EQ(lines, QStringList());
}

// A folder of that name that another user could have planted things in is not used, and the
// start says why instead of ending without a word.
TEST(SingleInstanceTest, AFolderOthersCanWriteToIsRefusedWithAReason) {
  QTemporaryDir temp;
  const QString own = temp.filePath(QStringLiteral("korvane-%1").arg(::geteuid()));
  ASSERT_TRUE(QDir().mkpath(own));
  ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
  QFile planted(own + "/" + TestLockName());
  ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
  planted.write("1\nkorvane\nhost\n");
  planted.close();

  const ProgramEnded ended = StartWithoutRuntimeFolder(temp.path());
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.output, ended.errors);
  EXPECT_EQ(ended.errors.toStdString(),
            "korvane: not starting: no private folder for the lock: " + own.toStdString() +
                " is open to other users (mode 0777, not 0700); set XDG_RUNTIME_DIR to a folder "
                "only you can enter\n");
  EXPECT_EQ(QDir(own).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({TestLockName()}));
}

}  // namespace
}  // namespace korvane::testing
