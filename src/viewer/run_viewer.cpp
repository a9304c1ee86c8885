#include "viewer/run_viewer.h"

#include <QApplication>

#include "viewer/form1.h"
#include "viewer/single_instance.h"
#include "viewer/startup.h"

namespace korvane {

int RunViewer(int& argc, char** argv, const ViewerOptions& options) {
  // The lock comes first: a second instance ends before it opens a display connection.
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
