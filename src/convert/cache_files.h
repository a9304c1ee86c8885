#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

// Files of the cache folder. Steps name the same file "B_0.dds" and "B_0.DDS", so names are
// matched ignoring ASCII case; a name is never a pattern (a map may be called "DM-[x]*").
// Every path here is a folder ending in "/" followed by a file name.

// True when `path` names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// The existing file whose name matches the path's name ignoring case (the exact name first);
// the path itself when there is none.
std::string ResolveIgnoringCase(const std::string& path);

// True when a file whose name matches the path's name ignoring case exists and can be read.
bool CacheFileExists(const std::string& path);

// Removes every file that matches the path's name ignoring case, the exact name included.
void RemoveIgnoringCase(const std::string& path);

// Reads the file found by ResolveIgnoringCase; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadCacheFile(const std::string& path);

// Replaces the file at `path` by `bytes`, first removing the names that differ from it only in
// case. On failure `error` (when given) gets the reason, with the path.
bool WriteCacheFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string* error = nullptr);

// The name less its last three characters followed by `extension` ("B_0.dds" -> "B_0.BMP").
std::string ReplaceLastThree(const std::string& name, const std::string& extension);

}  // namespace korvane
