#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <functional>

#include "viewer/display_key.h"
#include "viewer/single_instance.h"

namespace korvane::testing {

// The display every started program is on unless a test moves it, so that the lock and socket
// it looks for do not depend on the session the tests run in.
inline constexpr const char* kTestDisplay = ":99";

// The name of the lock of a program started on kTestDisplay.
inline QString TestLockName() { return LockFileName(DisplayKey("", kTestDisplay, "offscreen")); }

// The environment of a started program: this one's, offscreen, on kTestDisplay.
inline QProcessEnvironment ProgramEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.remove("WAYLAND_DISPLAY");
  environment.insert("DISPLAY", kTestDisplay);
  return environment;
}

struct ProgramEnded {
  int status;
  QByteArray output;   // standard output, then standard error
  QByteArray errors;   // standard error alone
  QByteArray printed;  // standard output alone
};

// The built viewer run in `folder` in ProgramEnvironment() with its environment changed by
// `environment`, until `wait` sees it end (by default it waits ten seconds); killed when it does
// not.
inline ProgramEnded RunKorvane(
    const QStringList& arguments, const QString& folder,
    const std::function<void(QProcessEnvironment&)>& environment,
    const std::function<bool(QProcess&)>& wait = [](QProcess& p) {
      return p.waitForFinished(10000);
    }) {
  const QString program = QCoreApplication::applicationDirPath() + "/korvane";
  EXPECT_TRUE(QFileInfo(program).isExecutable()) << "build the korvane target first";
  QProcess process;
  QProcessEnvironment changed = ProgramEnvironment();
  environment(changed);
  process.setProcessEnvironment(changed);
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (!wait(process)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the program did not end";
    return {-1, {}, {}, {}};
  }
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  const QByteArray output = process.readAllStandardOutput();
  const QByteArray errors = process.readAllStandardError();
  return {process.exitCode(), output + errors, errors, output};
}

}  // namespace korvane::testing
