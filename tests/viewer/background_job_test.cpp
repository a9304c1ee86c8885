#include "viewer/background_job.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace korvane {
namespace {

// Work that reports its steps until it is asked to stop (or reaches `steps`).
BackgroundJob::Work Counting(int steps, std::function<void(int)> finished) {
  return [steps, finished](const BackgroundJob::Progress& progress) {
    int done = 0;
    while (done < steps && progress(done, steps)) {
      ++done;
      QThread::usleep(100);
    }
    return std::function<void()>([finished, done] { finished(done); });
  };
}

TEST(BackgroundJob, HandsItsResultToTheWindowsThreadWithProgressOnTheWay) {
  BackgroundJob job;
  QSignalSpy progress(&job, &BackgroundJob::ProgressChanged);
  int result = -1;
  bool on_window_thread = false;
  job.Start(Counting(50, [&](int done) {
    result = done;
    on_window_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
  }));
  EXPECT_TRUE(job.Running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
  EXPECT_EQ(result, 50);
  EXPECT_TRUE(on_window_thread);
  EXPECT_FALSE(job.Running());
  EXPECT_GT(progress.count(), 0);
}

TEST(BackgroundJob, ACancelledOrReplacedJobHandsNothingBack) {
  BackgroundJob job;
  std::vector<int> finished;
  QSignalSpy progress(&job, &BackgroundJob::ProgressChanged);
  job.Start(Counting(1'000'000'000, [&](int) { finished.push_back(1); }));
  QThread::msleep(20);  // steps are on their way to the window
  job.Cancel();
  EXPECT_FALSE(job.Running());
  QCoreApplication::processEvents();
  EXPECT_EQ(progress.count(), 0);
  job.Start(Counting(1'000'000'000, [&](int) { finished.push_back(2); }));
  job.Start(Counting(3, [&](int) { finished.push_back(3); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.empty(); }, 10000));
  QTest::qWait(50);
  EXPECT_EQ(finished, std::vector<int>{3});
}

// Going away mid-read neither waits for the whole read nor hands a result to a gone window.
TEST(BackgroundJob, EndsWithTheWindow) {
  bool finished = false;
  {
    BackgroundJob job;
    job.Start(Counting(1'000'000'000, [&](int) { finished = true; }));
    QTest::qWait(10);
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(finished);
}

}  // namespace
}  // namespace korvane
