#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "support/cli_runner.h"
#include "support/program_folder.h"

namespace korvane::fixtures {

// Writes the sample maps into `folder` with the built make_samples; empty when that worked,
// else what went wrong.
inline std::string WriteSampleMaps(const QString& folder) {
  QProcess samples;
  samples.start(ProgramFolder() + "/make_samples", {folder});
  if (!samples.waitForFinished(60000)) return "make_samples did not finish";
  if (samples.exitCode() != 0) return samples.readAllStandardError().toStdString();
  return "";
}

// A folder of its own holding the sample maps, for tests that run korvane-cli on them.
class SampleMapsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(CliPath()).isExecutable()) GTEST_SKIP() << "korvane-cli is not built";
    ASSERT_TRUE(dir_.isValid());
    ASSERT_EQ(WriteSampleMaps(Maps()), "");
  }
  QString Maps() const { return dir_.filePath("maps"); }
  QString Map(const QString& name) const { return Maps() + "/" + name; }

  QTemporaryDir dir_;
};

}  // namespace korvane::fixtures
