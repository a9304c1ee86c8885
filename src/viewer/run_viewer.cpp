#include "viewer/run_viewer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "viewer/form1.h"
#include "viewer/single_instance.h"
#include "viewer/startup.h"

namespace korvane {

int RunViewer(int& argc, char** argv, const ViewerOptions& options) {
  // The lock comes first: a second instance ends before it opens a display connection. The
  // lock records the program's name, by which a later start tells a live owner from a
  // process that merely reuses a dead owner's number, so the name is set before.
  if (argc > 0)
    QCoreApplication::setApplicationName(QFileInfo(QFile::decodeName(argv[0])).fileName());
  const SingleInstance instance(options.lock_path);
  if (!instance.Acquired()) return 0;

  QApplication app(argc, argv);
  Form1 form;
  StartupOptions startup;
  startup.program_folder = options.program_folder.isEmpty() ? QApplication::applicationDirPath()
                                                            : options.program_folder;
  startup.start_conversion = [&form] { return form.converter.Start(); };
  StartUp(form, startup);
  return app.exec();
}

}  // namespace korvane
