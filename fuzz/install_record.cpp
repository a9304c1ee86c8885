// An install record read back by uninstall: a hand-edited one must never name a place outside
// the game's subfolders.
#include "install/install_record.h"

#include "fuzz_input.h"
#include "install/install_place.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<korvane::install::InstallRecord> record =
      korvane::install::ParseRecord(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)), error);
  if (!record) return 0;
  for (const auto& file : record->files) {
    if (korvane::install::KnownSubfolder(file.folder) != file.folder ||
        !korvane::install::IsSafeFileName(file.name) ||
        (!file.backup.empty() && !korvane::install::IsSafeFileName(file.backup))) {
      __builtin_trap();
    }
  }
  for (const std::string& folder : record->folders) {
    if (korvane::install::KnownSubfolder(folder) != folder) __builtin_trap();
  }
  // What is read back writes out as the same record.
  std::string again;
  const auto back = korvane::install::ParseRecord(korvane::install::RecordText(*record), again);
  if (!back || korvane::install::RecordText(*back) != korvane::install::RecordText(*record)) {
    __builtin_trap();
  }
  return 0;
}
