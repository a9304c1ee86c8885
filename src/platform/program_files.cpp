#include "platform/program_files.h"

#include "platform/file_exists.h"

namespace korvane {
namespace {

// Where an installed copy keeps its libraries, seen from the program's folder.
constexpr char kInstalledLibraryFolder[] = KORVANE_LIBRARY_FROM_PROGRAM;

}  // namespace

std::string FindCrossfadeLibrary(const std::string& program_folder) {
  for (const std::string& path :
       {program_folder + kCrossfadeLibraryName,
        program_folder + kInstalledLibraryFolder + kCrossfadeLibraryName}) {
    if (FileExists(path)) return path;
  }
  return {};
}

}  // namespace korvane
