#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

// The names in `folder` (ending in "/") that equal `name` ignoring ASCII case, found without
// reading a big folder again for every question. Once reading a folder afresh has cost as much
// as watching it would, its names are kept in memory while the kernel reports every change to
// it (inotify), whoever makes it; a folder it cannot watch for certain (no inotify, a network
// or unknown file system, a folder replaced under its path) is read afresh each time. The
// names may include ones that are not regular files.
std::vector<std::string> FolderNamesMatching(const std::string& folder, const std::string& name);

// The names in `folder` that begin with `prefix` ignoring ASCII case and that `keep` accepts,
// from the same memory, in no particular order. Only names with the prefix are looked at, so
// the answer costs little however many other names the folder holds.
std::vector<std::string> FolderNamesStartingWith(
    const std::string& folder, const std::string& prefix,
    const std::function<bool(const std::string&)>& keep);

// How many names are read afresh from a folder before it is watched (0: at the first question);
// gives the number it replaces.
std::size_t SetNamesReadBeforeWatching(std::size_t names);

}  // namespace korvane
