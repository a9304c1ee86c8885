#pragma once

#include <string>
#include <vector>

#include "platform/failure.h"

namespace korvane {

// The cache folder of a program folder (both end in "/").
std::string CacheFolderIn(const std::string& program_folder);

// What stands for the cache folder when the user has none: nothing is ever written then.
inline constexpr char kNoCacheFolder[] =
    "no cache folder: neither $XDG_CACHE_HOME nor a home folder names one";

// Creates the cache folder, and the folders above it, when missing; an existing folder is no
// error. A failure names the folder that could not be made and the system's reason; an empty
// cache folder (none) fails with kNoCacheFolder.
Status EnsureCacheFolder(const std::string& cache_folder);

// The base name B of a map file: its name without the last four characters ("DM-Abc.ut2" ->
// "DM-Abc"); empty for a shorter name.
std::string MapBaseName(const std::string& map_file_name);

// B & ".inf", the info file written by the export.
std::string InfoFileName(const std::string& base_name);
// B & "_" & index & "." & extension ("dds", "upt", "bmp").
std::string ScreenshotFileName(const std::string& base_name, int index,
                               const std::string& extension);

// The screenshots the map view shows for a map: names B_*.dds, letter case ignored, B taken
// literally. Ordered by name with runs of digits compared as numbers, so _2 comes before _10.
std::vector<std::string> ListMapScreenshots(const std::string& cache_folder,
                                            const std::string& base_name);
bool IsMapScreenshotName(const std::string& base_name, const std::string& file_name);

// The files Reload deletes for a map: B followed by at most two characters without a dot, then
// a dot and any extension, or nothing (B??.*). Letter case ignored, B taken literally.
std::vector<std::string> ListReloadFiles(const std::string& cache_folder,
                                         const std::string& base_name);
bool IsReloadName(const std::string& base_name, const std::string& file_name);

}  // namespace korvane
