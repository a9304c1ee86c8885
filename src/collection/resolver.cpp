#include "collection/resolver.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "collection/stock_packages.h"
#include "platform/ascii_case.h"
#include "platform/parallel_for.h"

namespace korvane::collection {

namespace {

bool SameObject(const NeededObject& a, const NeededObject& b) {
  return AsciiEqualIgnoringCase(a.path, b.path) &&
         AsciiEqualIgnoringCase(a.class_name, b.class_name);
}

// Another importer's use of a package already listed: its objects join the list once.
void Merge(ResolvedPackage& into, const NeededPackage& needed, const std::string& by) {
  for (const NeededObject& object : needed.objects) {
    bool known = false;
    for (const NeededObject& have : into.needed.objects) known = known || SameObject(have, object);
    if (!known) into.needed.objects.push_back(object);
  }
  if (into.needed.usual_extension.empty()) {
    into.needed.usual_extension = needed.usual_extension;
    into.needed.usual_folder = needed.usual_folder;
  }
  for (const std::string& name : into.needed_by) {
    if (AsciiEqualIgnoringCase(name, by)) return;
  }
  into.needed_by.push_back(by);
}

}  // namespace

const char* StatusText(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::kFound:
      return "found";
    case DependencyStatus::kStock:
      return "stock";
    case DependencyStatus::kPartial:
      return "partial";
    case DependencyStatus::kUnreadable:
      return "unreadable";
    case DependencyStatus::kMissing:
      break;
  }
  return "missing";
}

const char* StatusText(MusicStatus status) {
  switch (status) {
    case MusicStatus::kNone:
      return "none";
    case MusicStatus::kFound:
      return "found";
    case MusicStatus::kStock:
      return "stock";
    case MusicStatus::kMissing:
      return "missing";
    case MusicStatus::kUnknown:
      break;
  }
  return "unknown";
}

const char* ProviderText(ProviderKind kind) {
  switch (kind) {
    case ProviderKind::kGame:
      return "game";
    case ProviderKind::kCache:
      return "cache";
    case ProviderKind::kArchive:
      return "archive";
    case ProviderKind::kCollection:
      break;
  }
  return "collection";
}

bool GameLoads(ProviderKind kind) {
  return kind == ProviderKind::kGame || kind == ProviderKind::kCache;
}

bool ResolvedMap::Complete() const {
  for (const ResolvedPackage& package : packages) {
    if (package.status != DependencyStatus::kFound && package.status != DependencyStatus::kStock) {
      return false;
    }
  }
  return music != MusicStatus::kMissing;
}

// The caches are read under a shared lock and filled under a sole one, the file read between
// the two: two threads may read one package at once, the first one's facts are kept. A map's
// nodes stay where they are, so what is handed out stays valid.
const PackageFacts& Resolver::FactsOf(const Provider& provider) {
  if (provider.held != nullptr) return provider.held->facts;
  {
    const std::shared_lock lock(cache_lock_);
    const auto found = facts_.find(provider.path);
    if (found != facts_.end()) return found->second;
  }
  PackageFacts facts = ReadPackageFactsOfFile(provider.path);
  const std::unique_lock lock(cache_lock_);
  return facts_.emplace(provider.path, std::move(facts)).first->second;
}

const std::vector<PackageCopy>& Resolver::CopiesOf(const std::string& name) {
  const std::string key = AsciiUpperCopy(name);
  {
    const std::shared_lock lock(cache_lock_);
    const auto found = copies_.find(key);
    if (found != copies_.end()) return found->second;
  }
  std::vector<PackageCopy> copies = DifferingCopies(index_.Copies(name));
  const std::unique_lock lock(cache_lock_);
  return copies_.emplace(key, std::move(copies)).first->second;
}

void Resolver::ReadAhead(std::span<const MapNeeds* const> maps, int jobs) {
  std::vector<const std::vector<NeededPackage>*> wave;
  for (const MapNeeds* needs : maps) wave.push_back(&needs->packages);
  std::unordered_set<std::string> seen;  // upper-case names
  // One wave per level below the maps, as Resolve follows them.
  for (int depth = 0; depth <= kMaxDependencyDepth && !wave.empty(); ++depth) {
    std::vector<std::pair<std::string, std::string>> unread;  // path, package name
    std::vector<const std::vector<NeededPackage>*> next;
    for (const std::vector<NeededPackage>* packages : wave) {
      for (const NeededPackage& needed : *packages) {
        if (!seen.insert(AsciiUpperCopy(needed.name)).second) continue;
        const Provider* provider = index_.FindPackage(needed.name);
        if (provider == nullptr) continue;
        bool known = true;
        {
          const std::shared_lock lock(cache_lock_);
          known = facts_.contains(provider->path);
        }
        if (provider->held == nullptr && !known) {
          unread.emplace_back(provider->path, needed.name);
        } else if (!IsStockPackage(needed.name)) {
          next.push_back(&FactsOf(*provider).needs);
        }
      }
    }
    std::vector<PackageFacts> read(unread.size());
    ParallelFor(unread.size(), jobs,
                [&](std::size_t i) { read[i] = ReadPackageFactsOfFile(unread[i].first); });
    const std::unique_lock lock(cache_lock_);
    for (std::size_t i = 0; i < unread.size(); ++i) {
      const auto [facts, added] = facts_.emplace(unread[i].first, std::move(read[i]));
      // A stock package's needs are the game's own, as in Resolve.
      if (added && !IsStockPackage(unread[i].second)) next.push_back(&facts->second.needs);
    }
    wave = std::move(next);
  }
}

void Resolver::Settle(ResolvedPackage& package) {
  const Provider* provider = index_.FindPackage(package.needed.name);
  if (provider == nullptr) {
    package.status = stock_applies_ && IsStockPackage(package.needed.name)
                         ? DependencyStatus::kStock
                         : DependencyStatus::kMissing;
    return;
  }
  package.provider = *provider;
  package.copies = CopiesOf(package.needed.name);
  const PackageFacts& facts = FactsOf(*provider);
  if (!facts.error.empty()) {
    package.status = DependencyStatus::kUnreadable;
    package.error = facts.error;
    return;
  }
  package.guid = facts.guid;
  package.lacking = LackingObjects(package.needed, facts);
  package.status = package.lacking.empty() ? DependencyStatus::kFound : DependencyStatus::kPartial;
}

ResolvedMap Resolver::Resolve(const MapNeeds& needs, std::string_view map_name) {
  ResolvedMap resolved;
  std::vector<ResolvedPackage>& list = resolved.packages;
  std::unordered_map<std::string, std::size_t> listed;  // by upper-case name: the visited set
  const auto add = [&](const NeededPackage& needed, const std::string& by, int depth) {
    const auto [entry, added] = listed.try_emplace(AsciiUpperCopy(needed.name), list.size());
    if (added) {
      ResolvedPackage& package = list.emplace_back();
      package.needed = needed;
      package.needed_by = {by};
      package.depth = depth;
    } else {
      Merge(list[entry->second], needed, by);
    }
  };
  const std::string map(map_name);
  for (const NeededPackage& needed : needs.packages) add(needed, map, 0);
  // Breadth first, so each package is listed at the least depth it is needed from.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string name = list[i].needed.name;
    const int depth = list[i].depth;
    const Provider* provider = index_.FindPackage(name);
    // A stock package's needs are the game's own, met by the same install.
    if (provider == nullptr || IsStockPackage(name)) continue;
    const PackageFacts& facts = FactsOf(*provider);
    if (!facts.error.empty() || facts.needs.empty()) continue;
    if (depth + 1 > kMaxDependencyDepth) {
      resolved.depth_capped = true;
      continue;
    }
    for (const NeededPackage& needed : facts.needs) add(needed, name, depth + 1);
  }
  for (ResolvedPackage& package : list) Settle(package);

  resolved.song = needs.song;
  if (needs.song.empty()) {
    resolved.music = MusicStatus::kNone;
  } else if (const Provider* song = index_.FindSong(needs.song)) {
    resolved.music = MusicStatus::kFound;
    resolved.music_file = *song;
  } else if (stock_songs_apply_ && IsStockSong(needs.song)) {
    resolved.music = MusicStatus::kStock;
  } else {
    resolved.music = index_.has_game() ? MusicStatus::kMissing : MusicStatus::kUnknown;
  }
  return resolved;
}

}  // namespace korvane::collection
