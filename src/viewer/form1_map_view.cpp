#include <QApplication>
#include <QFile>
#include <optional>

#include "browser/archive_path.h"
#include "cache/cache_names.h"
#include "cache/export_map.h"
#include "cache/info_file.h"
#include "cache/map_cache.h"
#include "cache/map_source.h"
#include "platform/case_insensitive_files.h"
#include "platform/file_exists.h"
#include "platform/folder_path.h"
#include "viewer/code_page.h"
#include "viewer/form1.h"
#include "viewer/identity.h"
#include "viewer/image_bridge.h"

namespace korvane {
namespace {

bool IsMapIcon(int icon) { return icon == kIconPackage2004 || icon == kIconPackageOther; }

}  // namespace

std::string Form1::CachePath() const { return QFile::encodeName(cache_folder_).toStdString(); }

int Form1::SelectedMapRow() const {
  const int row = ListView1->SelectedRow();
  return row != 0 && IsMapIcon(ListView1->RowIcon(row)) ? row : 0;
}

void Form1::ListView1Click() {
  const int row = ListView1->SelectedRow();
  if (row == 0) return;
  ResetMapView();
  if (IsMapIcon(ListView1->RowIcon(row))) {
    ListView1DblClick();
  } else {
    slideshow_.Pause();
    ProcessEvents();
  }
}

void Form1::BeginBusy() {
  if (!busy_) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ProcessEvents();
  DisableWindow();
  ProcessEvents();
}

void Form1::EndBusy() {
  input_gate_.Open();
  if (busy_) QApplication::restoreOverrideCursor();
  busy_ = false;
}

void Form1::ShowSelectedMap(const std::string& name) {
  if (LocateInArchive(browser_->CurrentFolder())) {
    ShowArchiveMember(browser_->CurrentFolder(), name);
    return;
  }
  ShowMap(name, SourceOfFile(FolderPath(browser_->CurrentFolder()) + name),
          [this, &name](EarlierFiles earlier) {
            return ExportMap(name, browser_->CurrentFolder(), canvas_,
                             ConvertContext{CachePath(), converter_, *this, wait_}, earlier);
          });
}

void Form1::ShowMap(const std::string& name, const std::optional<MapSource>& source,
                    const std::function<ExportResult(EarlierFiles earlier)>& export_map) {
  ListView1->SetBusy(false);
  const std::string cache = CachePath();
  const std::string base = MapBaseName(name);
  const std::string info_path = cache + InfoFileName(base);
  std::optional<ExportResult> exported;
  for (;;) {
    BeginBusy();
    StopSlideshow();
    ClearInfoLabels();
    ClearPictureList();
    setWindowTitle(BaseCaption() + QStringLiteral("  -  ") + FromFileName(name));
    // An entry made from another file of this name, or from an older version of this one, is
    // not this map's; what was just exported is, whatever happened to the file meanwhile. A
    // source that cannot be examined (the file is gone) leaves the entry as it is.
    if (MapIsCached(cache, base) && (exported || !source || EntryIsFrom(cache, base, *source))) {
      break;
    }
    if (exported) {
      // The export could not leave the info file behind: another export would fail the same
      // way, so say why once and stop.
      ShowNoPicture();
      slideshow_.End();
      EndBusy();
      ShowExportError(!exported->failure ? "Cannot write to the map cache: " + info_path
                                         : exported->failure->Text());
      return;
    }
    // What a half-written or damaged entry left goes, so that it cannot mix with the export.
    const EarlierFiles earlier =
        FileExistsIgnoringCase(info_path) ? EarlierFiles::kRemove : EarlierFiles::kKeep;
    exported = export_map(earlier);
  }
  // A write failed after the info file was written (a disk that filled up, say): what was
  // written is shown, and the box says why the rest is missing.
  const auto report_failed_export = [&] {
    if (exported && exported->failure) ShowExportError(exported->failure->Text());
  };

  const InfoLines lines = ReadInfoFile(info_path).value_or(InfoLines{});
  for (size_t k = 0; k < lines.size(); ++k) state_.InfoLines[k] = FromCodePage(lines[k]);
  ShowInfoLabels();

  if (!LoadPictureList(base)) {
    ShowNoPicture();
    slideshow_.End();
    EndBusy();
    report_failed_export();
    return;
  }
  ShowFirstPicture();
  if (slideshow_.Count() > 1) {
    EndBusy();
    report_failed_export();
    slideshow_.Start();
  } else {
    EndBusy();
    report_failed_export();
  }
}

void Form1::ShowExportError(const std::string& message) {
  MessageBox(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), FromFileName(message));
}

bool Form1::LoadPictureList(const std::string& base) {
  const std::string cache = CachePath();
  std::vector<ListImage> pictures;
  for (const std::string& screenshot : ListMapScreenshots(cache, base)) {
    std::optional<CachedPicture> loaded = LoadCachedPicture(converter_, cache, screenshot);
    if (!loaded) continue;
    pictures.push_back({QStringLiteral("DDS%1").arg(pictures.size() + 1), ToQImage(loaded->picture),
                        std::move(loaded->path)});
  }
  slideshow_.Load(std::move(pictures));
  return slideshow_.Count() > 0;
}

void Form1::ShowFirstPicture() {
  Picture1->SetPicture(slideshow_.Shown()->picture);
  Picture1->show();  // the scan hid it
  ShowPictureCounter(slideshow_.Current(), slideshow_.Count());
}

}  // namespace korvane
