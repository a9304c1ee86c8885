#pragma once

#include <QString>

namespace korvane {

struct ViewerOptions {
  QString lock_path;       // the single-instance lock
  QString program_folder;  // empty: the folder of the running program
};

// The viewer's whole life: ends at once with status 0 when another instance holds the lock,
// otherwise brings the window up and runs until it is closed.
int RunViewer(int& argc, char** argv, const ViewerOptions& options);

}  // namespace korvane
