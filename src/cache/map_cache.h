#pragma once

#include <optional>
#include <string>

#include "convert/image.h"
#include "convert/texture_converter.h"

namespace korvane {

// What the window does to a map's cache files, in one place so that every flow deletes the
// same files the same way. Paths are the cache folder (ending in "/") plus a file name.

// A cached screenshot made viewable: the cache keeps only DDS files, so the bitmap the
// converter writes on the way is removed again.
struct CachedPicture {
  Image picture;
  std::string path;  // the DDS file as found in the folder (letter case ignored)
};

// Converts cache_folder + name to a bitmap, takes its picture and removes the bitmap; nothing
// when the conversion fails.
std::optional<CachedPicture> LoadCachedPicture(const TextureConverter& converter,
                                               const std::string& cache_folder,
                                               const std::string& name);

// Whether the map with base name `base` is in the cache as an export leaves it: its info file
// and each of its screenshots a readable regular file that is not empty. Anything less (a
// file cut to nothing, one that cannot be read) means the map must be exported again.
bool MapIsCached(const std::string& cache_folder, const std::string& base);

// Removes what Reload redoes for the map with base name `base`: its info file and every file
// of the reload pattern.
void RemoveMapFromCache(const std::string& cache_folder, const std::string& base);

// Removes one cached file named by its full path.
void RemoveCachedFile(const std::string& path);

}  // namespace korvane
