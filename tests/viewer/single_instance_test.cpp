#include "viewer/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
  const QString program = QCoreApplication::applicationDirPath() + "/korvane";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the korvane target first";
  QTemporaryDir runtime;  // made with mode 0700, as a runtime folder must be
  SingleInstance holder(runtime.filePath("korvane.lock"));
  ASSERT_TRUE(holder.Acquired());

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  second.setProcessEnvironment(environment);
  second.setWorkingDirectory(runtime.path());
  second.start(program, {});
  const bool ended = second.waitForFinished(10000);
  if (!ended) second.kill();
  ASSERT_TRUE(ended);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(second.readAllStandardError().isEmpty());
  EXPECT_EQ(QDir(runtime.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({"korvane.lock"}));
  EXPECT_FALSE(SingleInstance(runtime.filePath("korvane.lock")).Acquired());
}

}  // namespace
}  // namespace korvane::testing
