#include "viewer/run_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "browser/start_path.h"
#include "platform/failure.h"
#include "viewer/command_line.h"
#include "viewer/form1.h"
#include "viewer/single_instance.h"
#include "viewer/startup.h"

namespace korvane {
namespace {

// A start that cannot tell whether a window runs does not guess: it says why and ends.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "korvane: not starting: %s\n", why.c_str());
  return 1;
}

// Without a runtime folder of the session's own, or with one that is not private, Qt warns on
// stderr at every start; the lock's folder is private to the user, so Qt is sent there.
void UseAsRuntimeFolder(const QString& folder) {
  if (QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")) != QDir::cleanPath(folder))
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

std::string CurrentFolder() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

}  // namespace

std::string StartPathArgument(int argc, const char* const* argv, std::string_view current_folder,
                              std::string& error) {
  error.clear();
  std::string_view argument;
  bool options = true;
  for (int k = 1; k < argc && argument.empty(); ++k) {
    const std::string_view word = argv[k];
    if (options && word == "--") {
      options = false;
    } else if (options && word.starts_with('-') && word.size() > 1) {
      if (QtOptionOf(word) == QtOption::kTakesValue) ++k;
    } else {
      argument = word;
    }
  }
  if (argument.empty()) return {};
  const std::string path = AbsolutePath(argument, current_folder);
  errno = ENOENT;
  if (path.empty() || !StartTargetOf(path)) {
    error = FailureFromErrno({}, std::string(argument)).Text();
    return {};
  }
  return path;
}

int RunViewer(int& argc, char** argv, const ViewerOptions& options) {
  // Answered before any connection to a display, so they work without one.
  if (const std::optional<int> status = AnswerOptions(argc, argv, options.version, stdout, stderr))
    return *status;
  // The lock comes first: a second instance ends before it opens a display connection. The
  // lock records the program's name, by which a later start tells a live owner from a
  // process that merely reuses a dead owner's number, so the name is set before.
  if (argc > 0)
    QCoreApplication::setApplicationName(QFileInfo(QFile::decodeName(argv[0])).fileName());
  // A path that names nothing is said on stderr and the start goes on as without one: the
  // window's folder error would not say which path was wrong.
  std::string error;
  const std::string start_path = StartPathArgument(argc, argv, CurrentFolder(), error);
  if (!error.empty()) std::fprintf(stderr, "korvane: %s\n", error.c_str());

  QString lock_path = options.lock_path;
  if (lock_path.isEmpty()) {
    const Result<QString> own = DefaultLockPath();
    if (!own) return Refuse(own.error().Text());
    lock_path = *own;
    UseAsRuntimeFolder(QFileInfo(lock_path).absolutePath());
  }
  SingleInstance instance(lock_path);
  if (!instance.Failure().empty()) return Refuse(instance.Failure());
  if (!instance.Acquired()) {
    // The path was named on stderr already; the window would not say which one was wrong.
    if (!error.empty()) return 1;
    if (start_path.empty()) return 0;
    const QCoreApplication app(argc, argv);
    if (HandOff(lock_path, start_path)) return 0;
    std::fprintf(stderr, "korvane: the running window did not take %s\n", start_path.c_str());
    return 1;
  }

  QApplication app(argc, argv);
  Form1 form;
  instance.Listen([&form](const std::string& path) { form.OpenHandedPath(path); });
  StartupOptions startup;
  startup.program_folder = options.program_folder.isEmpty() ? QApplication::applicationDirPath()
                                                            : options.program_folder;
  startup.start_conversion = [&form] { return form.converter().Start(); };
  startup.start_path = start_path;
  StartUp(form, startup);
  return app.exec();
}

}  // namespace korvane
