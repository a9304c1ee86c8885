#include <QApplication>
#include <utility>

#include "browser/drive_error.h"
#include "viewer/code_page.h"
#include "viewer/form1.h"
#include "viewer/identity.h"
#include "viewer/plain_text.h"

namespace korvane {

QString Form1::CurrentFolder() const { return FromFileName(browser_->CurrentFolder()); }

QString Form1::GameFilter() const { return QString::fromStdString(browser_->GameFilter()); }

void Form1::ClickTile(int index) {
  archive_job_.Cancel();
  const std::string path = Picture4P->Path(index);
  ResetMapView();
  Picture4P->MarkTile(index, state_.DriveCount + kFirstDriveTile);
  Picture4P->Picture2[index]->setFocus();
  browser_->ListPlace(path);
  ShowListedFolder();
}

void Form1::ShowListedFolder() {
  const QString folder = CurrentFolder();
  ListView1->setToolTip(PlainToolTip(folder));
  if (ListView1->RowCount() > 0 && ListView1->RowIcon(1) == kIconParent)
    ListView1->SetRowToolTip(1, folder);
  CheckListedMaps();
}

void Form1::ListFolder(const std::string& folder) {
  archive_job_.Cancel();
  if (const std::optional<std::string> archive = browser_->ArchiveNeeded(folder)) {
    ReadArchiveThen(*archive, [this, folder] { ListFolder(folder); });
    return;
  }
  ListView1->SetBusy(true);
  browser_->ListFolder(folder);
  ShowListedFolder();
  SelectAfterListing({});
  ListView1->SetBusy(false);
}

void Form1::SelectAfterListing(const std::string& name) {
  if (ListView1->RowCount() == 0) return;
  int chosen = 1;
  for (int row = 1; row <= ListView1->RowCount() && !name.empty(); ++row) {
    if (ListView1->RowIcon(row) != kIconParent && ListView1->RowName(row) == name) {
      chosen = row;
      break;
    }
  }
  ListView1->SelectRow(chosen);
  ListView1->CurrentView()->setFocus();
}

void Form1::OpenRow(const std::string& name) {
  for (int row = 1; row <= ListView1->RowCount(); ++row) {
    if (ListView1->RowIcon(row) == kIconParent || ListView1->RowName(row) != name) continue;
    ListView1->SelectRow(row);
    ListView1->CurrentView()->setFocus();
    ListView1Click();
    return;
  }
}

void Form1::OpenTarget(const StartTarget& target) {
  ResetMapView();
  Picture4P->MarkTile(-1, state_.DriveCount + kFirstDriveTile);
  setWindowTitle(BaseCaption());
  ListFolder(target.folder);
  if (!target.map.empty()) OpenFile(target.folder, target.map);
}

void Form1::OpenHandedPath(const std::string& absolute_path) {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  handed_path_ = absolute_path;
  QTimer::singleShot(0, this, &Form1::OpenPendingPath);
}

void Form1::OpenPendingPath() {
  if (handed_path_.empty()) return;
  // A map that opens lets events run, and so does a box that waits for an answer; the list
  // must not change under either.
  if (!AcceptsInput() || QApplication::activeModalWidget() != nullptr) {
    QTimer::singleShot(100, this, &Form1::OpenPendingPath);
    return;
  }
  const std::optional<StartTarget> target = StartTargetOf(std::exchange(handed_path_, {}));
  if (target) OpenTarget(*target);
}

void Form1::ListView1DblClick() {
  slideshow_.End();
  const int row = ListView1->SelectedRow();
  if (row == 0) return;
  const std::string name = ListView1->RowName(row);
  const int icon = ListView1->RowIcon(row);
  setWindowTitle(BaseCaption());
  const std::optional<std::string> target = browser_->NavigationTarget(name, icon);
  if (!target) {
    emit MapRowActivated(row);
    return;
  }
  if (const std::optional<std::string> archive = browser_->ArchiveNeeded(*target)) {
    ReadArchiveThen(*archive, [this, name, icon] { NavigateTo(name, icon); });
    return;
  }
  NavigateTo(name, icon);
}

void Form1::NavigateTo(const std::string& name, int icon) {
  archive_job_.Cancel();
  ListView1->SetBusy(true);
  const std::optional<NavigationStep> step = browser_->Navigate(name, icon);
  ShowListedFolder();
  SelectAfterListing(step ? step->came_from : std::string());
  ListView1->SetBusy(false);
}

void Form1::ListView1Enter() {
  const int row = ListView1->SelectedRow();
  if (row == 0) return;
  const bool map = SelectedMapRow() != 0;
  // The click a double-click begins with opens a map row by itself.
  ListView1Click();
  if (!map) ListView1DblClick();
}

void Form1::ListView1GoUp() {
  if (ListView1->RowCount() == 0 || ListView1->RowIcon(1) != kIconParent) return;
  ListView1->SelectRow(1);
  ListView1Enter();
}

void Form1::ChooseFilter(int index) {
  if (index < 0 || index >= static_cast<int>(kGameFilters.size())) return;
  browser_->ChooseFilter(std::string(kGameFilters[index].prefix));
  CheckListedMaps();
}

void Form1::DodajWpis(int nr, const std::string& nazwa, const std::string& rozmiar,
                      const std::string& typ, const std::string& data_utworzenia, int nr_icony) {
  ListView1->InsertRow(nr, ListingRow{nazwa, typ, rozmiar, data_utworzenia, nr_icony});
}

void Form1::ShowDriveError(int error_number) {
  MessageBox(QMessageBox::Warning, QString::fromLatin1(kDriveErrorTitle),
             QString::fromStdString(DriveErrorMessage(error_number)));
}

}  // namespace korvane
