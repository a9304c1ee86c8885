#include <QString>
#include <string>
#include <vector>

#include "browser/archive_path.h"
#include "form1.h"
#include "needs/load_status.h"

namespace korvane {

namespace {

bool IsMapIcon(int icon) { return icon == kIconPackage2004 || icon == kIconPackageOther; }

}  // namespace

void Form1::SetGameRoots(const std::vector<std::string>& roots) { needs_check_.SetGames(roots); }

void Form1::CheckListedMaps() {
  needs_check_.Stop();
  needs_rows_.clear();
  if (!needs_check_.HasGames()) return;
  const std::string folder = browser_->CurrentFolder();
  const std::optional<ArchiveLocation> location = LocateInArchive(folder);
  // A nested archive's maps are read from inside another; left unknown.
  if (location && location->inner.find("//") != std::string::npos) return;
  std::vector<std::string> maps;
  for (int row = 1; row <= ListView1->RowCount(); ++row) {
    if (!IsMapIcon(ListView1->RowIcon(row))) continue;
    const std::string name = ListView1->RowName(row);
    needs_rows_[name] = row;
    maps.push_back(name);
    // What is known shows at once; the check runs again all the same, as a package beside the
    // map may have come or gone since.
    const std::string path =
        location ? location->archive_file + "//" + location->inner + name : folder + name;
    if (const std::optional<needs::LoadStatus> known = needs_check_.Known(path)) {
      ShowNeeds(row, *known);
    }
  }
  if (maps.empty()) return;
  const auto show = [this](const std::string& name, const needs::LoadStatus& status) {
    const auto found = needs_rows_.find(name);
    if (found != needs_rows_.end() && ListView1->RowName(found->second) == name) {
      ShowNeeds(found->second, status);
    }
  };
  if (location) {
    needs_check_.CheckArchive(location->archive_file, location->inner, show);
  } else {
    needs_check_.CheckFolder(folder, std::move(maps), show);
  }
}

void Form1::ShowNeeds(int row, const needs::LoadStatus& status) {
  QString detail = QString::fromUtf8(needs::StatusSentence(status));
  for (const std::string& line : status.lines) detail += '\n' + QString::fromUtf8(line);
  ListView1->SetRowNeeds(row, QString::fromStdString(needs::StatusWord(status)), detail);
}

}  // namespace korvane
