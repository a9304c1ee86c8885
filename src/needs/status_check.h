#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "collection/provider_index.h"
#include "needs/load_status.h"

namespace korvane::needs {

// Called with each map's status as it is known, from the checking thread.
using StatusFound = std::function<void(const std::string& map_name, const LoadStatus& status)>;
// Asked between batches; true stops the check.
using CheckCancelled = std::function<bool()>;

// Checks listed maps against the games and the packages beside them: a folder's own files, or
// an archive's own members. Statuses are kept by the map file's path, size and time (for an
// archive's map, the archive's), so a listing shown again gets them at once.
class StatusChecker {
 public:
  // The games whose packages count; each the folder holding System/.
  explicit StatusChecker(const std::vector<std::string>& game_roots);

  // The maps (file names in `folder`, ending with "/"), in batches on every processor.
  void CheckFolder(const std::string& folder, std::span<const std::string> maps,
                   const StatusFound& found, const CheckCancelled& cancelled);
  // Every map of the archive, named by its member path.
  void CheckArchive(const std::string& archive, const StatusFound& found,
                    const CheckCancelled& cancelled);

  // What an earlier check found for the map, while its file is as it was then.
  std::optional<LoadStatus> Known(const std::string& path) const;

 private:
  void Keep(const std::string& key, const LoadStatus& status);

  collection::ProviderIndex games_;
  bool stock_applies_ = false;
  mutable std::mutex known_lock_;
  std::map<std::string, LoadStatus> known_;  // by StatusKey
};

// The key a map's status is kept by: its path, size and modification time; for "ARCHIVE//member"
// the archive's. Empty when the file cannot be examined.
std::string StatusKey(const std::string& path);

}  // namespace korvane::needs
