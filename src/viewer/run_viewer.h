#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace korvane {

struct ViewerOptions {
  QString lock_path;         // the single-instance lock; empty: the user's own (DefaultLockPath)
  QString program_folder;    // empty: the folder of the running program
  std::string_view version;  // what "--version" prints after the program's name
};

// The path the viewer was started with: its first argument that is not an option (Qt's own
// options are passed over with the value they take; "--" ends the options), made absolute
// against `current_folder`. Empty when there is none, and when it names nothing; `error` then
// says why, for the user.
std::string StartPathArgument(int argc, const char* const* argv, std::string_view current_folder,
                              std::string& error);

// The viewer's whole life. "--help" and "--version" are answered on stdout and an unknown option
// on stderr (status 2), without a window. When another instance holds the lock (the one of this
// display), a start with a path hands the path to it and ends (status 0 once it is taken, 1 when
// none takes it or the path names nothing) and a start without one ends at once with status 0;
// otherwise it brings the window up, listing the path given, and runs until the window is closed. A
// start that can neither take the lock nor find it held (no private folder for it, a lock it may
// not make) says why on stderr and ends with status 1.
int RunViewer(int& argc, char** argv, const ViewerOptions& options);

}  // namespace korvane
