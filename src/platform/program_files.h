#pragma once

#include <string>

namespace korvane {

inline constexpr char kCrossfadeLibraryName[] = "libAlphablending.so";

// The cross-fade library of a program in `program_folder` (ending with "/"): the file beside
// the program, else the installed one; empty when there is neither.
std::string FindCrossfadeLibrary(const std::string& program_folder);

// True when the program in `program_folder` is an installed copy: its cross-fade library lies
// in the installed library folder, not beside it. A portable copy keeps everything together.
bool IsInstalledCopy(const std::string& program_folder);

}  // namespace korvane
