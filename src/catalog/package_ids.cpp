#include "catalog/package_ids.h"

#include <set>

#include "catalog/content_hash.h"

namespace korvane::catalog {

namespace {

constexpr std::size_t kMaxBaseBytes = 48;

bool SafeByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// The argument as a user may write it either way, "maps" or "maps/".
std::string FolderKey(std::string folder) {
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

}  // namespace

std::string SafeBaseName(const std::string& relative) {
  std::string name = relative.substr(relative.rfind('/') + 1);
  if (name.size() >= 4) name.resize(name.size() - 4);
  std::string safe;
  for (const char c : name) {
    if (safe.size() == kMaxBaseBytes) break;
    safe += SafeByte(c) && !(safe.empty() && c == '.') ? c : '_';
  }
  return safe.empty() ? "map" : safe;
}

std::vector<std::string> PackageIds(const std::vector<FoundPackage>& packages,
                                    const std::vector<std::string>& folders) {
  std::vector<std::string> ids;
  std::set<std::string> taken;
  for (const FoundPackage& package : packages) {
    std::string key = package.relative;
    if (folders.size() > 1) key = FolderKey(folders[package.folder_index]) + '\0' + key;
    const std::string hash = HashText(ContentHash(key));
    const std::string base = SafeBaseName(package.relative) + "-";
    std::string id = base + hash.substr(0, 8);
    if (taken.contains(id)) id = base + hash;
    for (int n = 2; taken.contains(id); ++n) id = base + hash + "-" + std::to_string(n);
    taken.insert(id);
    ids.push_back(id);
  }
  return ids;
}

}  // namespace korvane::catalog
