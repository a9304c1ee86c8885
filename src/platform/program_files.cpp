/*
 * Finds the library file next to the program, or failing that at the installed location relative
 * to the program's folder. The same two paths decide whether the running program is an installed
 * copy.
 */
#include "platform/program_files.h"

#include "platform/file_exists.h"

namespace korvane {
namespace {

// Where an installed copy keeps its libraries, seen from the program's folder.
constexpr char kInstalledLibraryFolder[] = KORVANE_LIBRARY_FROM_PROGRAM;

std::string Beside(const std::string& program_folder) {
  return program_folder + kCrossfadeLibraryName;
}

std::string Installed(const std::string& program_folder) {
  return program_folder + kInstalledLibraryFolder + kCrossfadeLibraryName;
}

}  // namespace

std::string FindCrossfadeLibrary(const std::string& program_folder) {
  // The library beside the program wins over the installed one.
  for (const std::string& path : {Beside(program_folder), Installed(program_folder)}) {
    if (FileExists(path)) return path;
  }
  // An empty string means neither path exists.
  return {};
}

bool IsInstalledCopy(const std::string& program_folder) {
  // A library beside the program marks a copy that is not installed, even when the installed path
  // also exists.
  return !FileExists(Beside(program_folder)) && FileExists(Installed(program_folder));
}

}  // namespace korvane
