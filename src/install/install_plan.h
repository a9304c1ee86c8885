#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_members.h"
#include "install/game_target.h"
#include "install/install_place.h"
#include "install/staged_file.h"

namespace korvane::install {

enum class Action {
  kInstall,      // a new file
  kReplace,      // over a different file, which is kept as `backup` (--force)
  kSame,         // the same bytes are there already: nothing to do
  kConflict,     // a different file is there and stays
  kStock,        // named as a package the game ships: never installed
  kNotGameFile,  // nothing the game uses (a screenshot, a program)
  kUnread,       // the archive reader passed it over
  kRefused,      // its place may not be written (a link there, a folder leading out)
};

// The action's word in the plan: "install", "replace", "same", "conflict", "stock", "skip",
// "unread", "refused".
const char* ActionWord(Action action);

struct PlanItem {
  Action action = Action::kNotGameFile;
  std::string member;  // as the source names it
  Place place;         // the name as on the disk when a file is there
  std::string why;     // for people, when the action needs a reason
  std::string backup;  // kReplace: the old file's new name, in the same folder
  std::uint64_t hash = 0;
  std::uint64_t backup_hash = 0;  // kReplace: the old file's
  StagedFile staged;              // kInstall and kReplace: the bytes, unless a dry run
};

struct SourcePlan {
  std::string path;        // as given
  std::uint64_t hash = 0;  // of its bytes
  std::string error;       // it could not be read, or not to its end
  std::vector<PlanItem> items;
};

// Whether the plan keeps the bytes of the files it would write, for carrying it out.
enum class Staging { kStage, kHashOnly };

// What installing each of `paths` into `game` would do, file by file. Each source is read
// once; the files to write are staged where nothing sees them (StagedFile), never under a name
// of the game's folders, and a game subfolder is only looked at.
std::vector<SourcePlan> PlanInstall(GameTarget& game, const std::vector<std::string>& paths,
                                    bool force, const archive::Limits& limits = {},
                                    Staging staging = Staging::kStage);

// Whether every file of the plan is installed or already there (members the game does not
// use and packages it ships aside).
bool PlanIsWhole(const std::vector<SourcePlan>& plan);

// Whether some file of the plan meets a different one in its place: without --force the
// install then writes nothing at all.
bool PlanHasConflict(const std::vector<SourcePlan>& plan);

}  // namespace korvane::install
