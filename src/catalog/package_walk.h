#pragma once

#include <string>
#include <vector>

namespace korvane::catalog {

// One map package found under a folder argument.
struct FoundPackage {
  std::size_t folder_index = 0;  // which argument it was found under
  std::string path;              // the folder argument joined with `relative`
  std::string relative;          // path below the argument, "/"-separated, no leading "/"
};

struct PackageWalk {
  std::vector<FoundPackage> packages;  // by argument, then by the bytes of `relative`
  // Every other package file (a .ut2 not named as a map, too) and every .ogg song, which may
  // provide the maps' dependencies.
  std::vector<std::string> providers;
  // Every other regular file, in the order of `packages`: an archive may hold maps.
  std::vector<FoundPackage> others;
  std::vector<std::string> problems;  // "<folder>: <why it was skipped>", for stderr
};

// Walks every folder recursively, following links to folders once: a folder reached again
// (a link loop, or a second link to it) is skipped, a loop named among the problems, and so
// is a folder that cannot be read. Takes every regular file named as the window lists maps
// (IsMapFileName: "*-*.ut2" in any letter case), hidden ones too.
PackageWalk FindPackages(const std::vector<std::string>& folders);

// Whether a file name ends in ".ut2", ignoring ASCII letter case.
bool HasPackageExtension(const std::string& name);

}  // namespace korvane::catalog
