#include "install/install_plan.h"

#include <algorithm>
#include <map>

#include "collection/stock_packages.h"
#include "install/folder_files.h"
#include "install/install_sources.h"
#include "platform/ascii_case.h"

namespace korvane::install {

namespace {

bool IsPackageFolder(std::string_view folder) { return folder != "Help" && folder != "Music"; }

std::string_view Stem(std::string_view name) { return name.substr(0, name.rfind('.')); }

bool IsStock(const Place& place) {
  return IsPackageFolder(place.folder) && collection::IsStockPackage(Stem(place.name));
}

// The files planned so far, by folder and name without letter case, with their hashes: an
// input holding two files for one place must not have both land there.
using Planned = std::map<std::string, std::uint64_t>;

std::string PlannedKey(const Place& place) {
  return place.folder + "/" + AsciiUpperCopy(place.name);
}

// Where the file would land; an existing file there decides the action.
void DecideByDisk(GameTarget& game, bool force, PlanItem& item) {
  const Subfolder& folder = game.Find(item.place.folder);
  if (folder.failure) {
    item.action = Action::kRefused;
    item.why = folder.failure->Text();
    return;
  }
  if (!folder.usable()) return;  // absent: made when installing
  const FileState there = LookAt(folder.fd.get(), item.place.name, game.Names(item.place.folder));
  item.place.name = there.name;
  switch (there.kind) {
    case FileState::Kind::kAbsent:
      return;
    case FileState::Kind::kFile:
      if (there.hash == item.hash) {
        item.action = Action::kSame;
      } else if (force) {
        item.action = Action::kReplace;
        item.backup = FreeBackupName(folder.fd.get(), there.name, game.Names(item.place.folder));
        item.backup_hash = there.hash;
      } else {
        item.action = Action::kConflict;
        item.why = "a different file is there; --force keeps it as a backup";
      }
      return;
    case FileState::Kind::kLink:
      item.action = Action::kRefused;
      item.why = "a link is there";
      return;
    case FileState::Kind::kOther:
    case FileState::Kind::kUnreadable:
      item.action = Action::kRefused;
      item.why = "something other than a readable file is there";
      return;
  }
}

PlanItem Decide(GameTarget& game, bool force, SourceFile file, Planned& planned) {
  PlanItem item;
  item.action = Action::kInstall;
  item.member = std::move(file.member);
  item.place = std::move(file.place);
  if (item.place.folder.empty()) {
    item.action = Action::kNotGameFile;
    return item;
  }
  item.hash = file.hash;
  if (IsStock(item.place)) {
    item.action = Action::kStock;
    return item;
  }
  if (!IsSafeFileName(item.place.name)) {
    item.action = Action::kRefused;
    item.why = "not a usable file name";
    return item;
  }
  if (IsPackageName(item.place.name) && !file.package_tag) {
    item.action = Action::kRefused;
    item.why = "not an Unreal package";
    return item;
  }
  if (const auto earlier = planned.find(PlannedKey(item.place)); earlier != planned.end()) {
    item.action = earlier->second == item.hash ? Action::kSame : Action::kConflict;
    item.why = earlier->second == item.hash ? "twice in the input"
                                            : "another file of this name is in the input";
    return item;
  }
  planned.emplace(PlannedKey(item.place), item.hash);
  DecideByDisk(game, force, item);
  if (item.action == Action::kInstall || item.action == Action::kReplace) {
    item.staged = std::move(file.staged);
  }
  return item;
}

SourcePlan PlanSource(GameTarget& game, const std::string& path, bool force,
                      const archive::Limits& limits, const StageIn& stage_in, StagingBudget& budget,
                      Planned& planned) {
  SourceRead read = ReadSource(path, limits, stage_in, budget);
  SourcePlan plan{path, read.hash, std::move(read.error), {}};
  for (SourceFile& file : read.files) {
    plan.items.push_back(Decide(game, force, std::move(file), planned));
  }
  for (const archive::SkippedMember& skipped : read.skipped) {
    PlanItem item;
    item.action = Action::kUnread;
    item.member = skipped.name;
    item.place = PlaceFor(skipped.name, false);
    item.why = skipped.message;
    plan.items.push_back(std::move(item));
  }
  return plan;
}

}  // namespace

const char* ActionWord(Action action) {
  switch (action) {
    case Action::kInstall:
      return "install";
    case Action::kReplace:
      return "replace";
    case Action::kSame:
      return "same";
    case Action::kConflict:
      return "conflict";
    case Action::kStock:
      return "stock";
    case Action::kNotGameFile:
      return "skip";
    case Action::kUnread:
      return "unread";
    case Action::kRefused:
      return "refused";
  }
  return "";
}

std::vector<SourcePlan> PlanInstall(GameTarget& game, const std::vector<std::string>& paths,
                                    bool force, const archive::Limits& limits, Staging staging) {
  std::vector<SourcePlan> plan;
  Planned planned;
  StagingBudget budget;
  // Staged in the subfolder when it is there, else in the game folder: on the file system the
  // file goes to. Files that can never be written are only hashed.
  const StageIn stage_in = [&](const Place& place) {
    if (staging == Staging::kHashOnly || IsStock(place) || !IsSafeFileName(place.name)) return -1;
    const Subfolder& folder = game.Find(place.folder);
    if (folder.failure) return -1;
    return folder.usable() ? folder.fd.get() : game.root_fd();
  };
  for (const std::string& path : paths) {
    plan.push_back(PlanSource(game, path, force, limits, stage_in, budget, planned));
  }
  return plan;
}

bool PlanIsWhole(const std::vector<SourcePlan>& plan) {
  for (const SourcePlan& source : plan) {
    if (!source.error.empty()) return false;
    for (const PlanItem& item : source.items) {
      // A package the game ships is passed over, never a failure: map packs often carry them.
      if (item.action != Action::kInstall && item.action != Action::kReplace &&
          item.action != Action::kSame && item.action != Action::kNotGameFile &&
          item.action != Action::kStock) {
        return false;
      }
    }
  }
  return true;
}

bool PlanHasConflict(const std::vector<SourcePlan>& plan) {
  return std::ranges::any_of(plan, [](const SourcePlan& source) {
    return std::ranges::any_of(
        source.items, [](const PlanItem& item) { return item.action == Action::kConflict; });
  });
}

}  // namespace korvane::install
