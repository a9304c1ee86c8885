#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvane_program.h"
#include "map_view_fixture.h"
#include "viewer/single_instance.h"

namespace korvane::testing {

// Lets the window's events run until `done` holds; false after ten seconds.
inline bool RunEventsUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

// A window that listens on the hand-off socket of its own runtime folder, as the program's
// does; the second starts are the real program.
class HandOffTest : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    lock_path_ = runtime_.filePath(TestLockName());
  }
  void Listen() {
    instance_ = std::make_unique<SingleInstance>(lock_path_);
    ASSERT_TRUE(instance_->Acquired());
    ASSERT_TRUE(instance_->Listen([this](const std::string& path) {
      received_.push_back(path);
      form_->OpenHandedPath(path);
    }));
  }
  void StartListening() {
    Start<WatchedForm>(Options({maps_}));
    Listen();
  }

  using Ended = ProgramEnded;
  // The program started with `arguments` in the temporary folder, its environment changed by
  // `change`, this window's events running meanwhile.
  Ended SecondStart(const QStringList& arguments,
                    const std::function<void(QProcessEnvironment&)>& change = {}) {
    return RunKorvane(
        arguments, Root(),
        [this, &change](QProcessEnvironment& environment) {
          environment.insert("XDG_RUNTIME_DIR", runtime_.path());
          if (change) change(environment);
        },
        [](QProcess& second) {
          return RunEventsUntil([&] { return second.state() == QProcess::NotRunning; });
        });
  }

  QTemporaryDir runtime_;  // made with mode 0700, as a runtime folder must be
  QString lock_path_;
  std::unique_ptr<SingleInstance> instance_;
  std::vector<std::string> received_;
};

}  // namespace korvane::testing
