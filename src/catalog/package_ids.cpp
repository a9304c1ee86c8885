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

bool AllOf(std::string_view text, bool (*test)(char)) {
  for (const char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool IsSafeBase(std::string_view base) {
  return !base.empty() && base.size() <= kMaxBaseBytes && base.front() != '.' &&
         AllOf(base, SafeByte);
}

// "<base>-<hash>" with a hash of eight or sixteen hex digits.
bool IsHashedBase(std::string_view id, bool sixteen_only) {
  const std::size_t dash = id.rfind('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view hash = id.substr(dash + 1);
  return (hash.size() == 16 || (hash.size() == 8 && !sixteen_only)) && AllOf(hash, HexDigit) &&
         IsSafeBase(id.substr(0, dash));
}

}  // namespace

bool IsPackageId(std::string_view id) {
  if (IsHashedBase(id, false)) return true;
  const std::size_t dash = id.rfind('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view counter = id.substr(dash + 1);
  return !counter.empty() && counter.size() <= 9 && counter.front() != '0' &&
         AllOf(counter, Digit) && IsHashedBase(id.substr(0, dash), true);
}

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

std::string PackageIdMaker::Make(std::size_t folder_index, const std::string& relative) {
  std::string key = relative;
  if (folders_.size() > 1) key = FolderKey(folders_[folder_index]) + '\0' + key;
  const std::string hash = HashText(ContentHash(key));
  const std::string base = SafeBaseName(relative) + "-";
  std::string id = base + hash.substr(0, 8);
  if (taken_.contains(id)) id = base + hash;
  for (int n = 2; taken_.contains(id); ++n) id = base + hash + "-" + std::to_string(n);
  taken_.insert(id);
  return id;
}

std::vector<std::string> PackageIds(const std::vector<FoundPackage>& packages,
                                    const std::vector<std::string>& folders) {
  PackageIdMaker maker(folders);
  std::vector<std::string> ids;
  for (const FoundPackage& package : packages) {
    ids.push_back(maker.Make(package.folder_index, package.relative));
  }
  return ids;
}

}  // namespace korvane::catalog
